#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One impulse-response source and its decoded samples, as the converter read it. */
struct IrFileInfo
{
    /** Why a source is not ok. */
    enum ResultCode
    {
        noCode = 0,
        noFile = 1,          // no path, or the path names a folder or nothing
        unknownType = 2,     // unrecognised extension
        highResolution = 4,  // high-resolution device data: passed through unchanged
        notCabSysEx = 5,     // not a cabinet SysEx (header or function byte)
        badChannelCount = 6, // WAV file with other than one or two channels
        unreadableWav = 7    // WAV file that cannot be opened or read
    };

    /** File types, by extension. */
    enum FileType
    {
        sysExFile = 1,
        irFile = 2,
        wavFile = 3,
        otherFile = 4
    };

    juce::String path; // empty for sources in memory
    juce::String name;
    int fileType = 0;
    bool ok = false;
    int resultCode = noCode;
    bool readFlag = false;  // a WAV file was examined, or an ".ir" file read
    bool processed = false; // ".ir" header: no trim or minimum phase wanted
    bool examined = false;  // a ".syx" or ".ir" file was examined
    bool stereo = false;
    bool imageFlag = false; // the source was a 0x67 cab image
    int channel = 1;        // 1 the first channel, any other value the second
    int sampleCount = 0;
    int sourceLength = 0; // WAV frames at the file's own rate
    int channelCount = 0;
    std::vector<double> samples1, samples2;
    juce::MemoryBlock rawDump; // the SysEx of a high-resolution source

    void reset();
};
