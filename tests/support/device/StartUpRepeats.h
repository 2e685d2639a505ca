#pragma once

#include "link/messages/DeviceCommand.h"
#include "model/catalogues/BlockCatalogue.h"
#include "sim/SimContent.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

/** Checks the first `count` requests of a start-up read: none goes out twice, except where
    the device protocol asks for it (a refused block-state read is made once more, and the
    scratchpad cabinet names are read by both the initialisation and the definitions read). */
inline void expectNoStartUpRequestRepeated (const std::vector<SimulatedZQ3::LoggedRequest>& log, size_t count)
{
    std::map<SimWire::Bytes, int> sent;
    for (size_t i = 0; i < count && i < log.size(); ++i)
        ++sent[log[i].bytes];
    for (const auto& [bytes, times] : sent)
    {
        if (times == 1)
            continue;
        SimWire::Command c;
        ASSERT_TRUE (SimWire::decodeCommand (bytes, c));
        const bool refusedBlockState = c.action == DeviceAction::get && c.parameterId == PseudoParameter::query2013 &&
                                       SimContent::findBlock (c.effectId) == nullptr;
        const bool scratchpadName = c.action == DeviceAction::getString && c.effectId == ID_CAB1 &&
                                    c.parameterId == 12 && SimWire::getInt32 (c.data, 0) >= 256;
        EXPECT_TRUE (times == 2 && (refusedBlockState || scratchpadName))
            << times << " times: action " << c.action << ", block " << c.effectId << ", parameter " << c.parameterId;
    }
}
