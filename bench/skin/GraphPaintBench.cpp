// Painting a parameter graph: four 512-value curves into a 656 x 230 display, per mode.
// The main window's tick is 33 ms; a paint should take well under a tenth of it.

#include "skin/widgets/ORBGraphDisplay.h"

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_GraphPaint (benchmark::State& state)
{
    const auto mode = state.range (0); // 0 lines, 1 bars, 2 joined

    ORBGraphDisplay graph;
    graph.setBounds (0, 0, 656, 230);
    // Mode 0 leaves both flags false, which gives plain lines.
    graph.barMode = mode == 1;
    graph.joined = mode == 2;
    graph.cursorShown = true;
    graph.cursorLow = 20.0f;
    graph.cursorHigh = 20000.0f;
    graph.cursorUnits = "Hz";
    graph.cursorX = 328;
    graph.markerColour = 0xFFFFBC00;

    std::vector<float> values (512);
    for (int curve = 0; curve < 4; ++curve)
    {
        // Values stay between 0.1 and 0.9. The frequency grows with the curve number: over 512
        // values curve 0 makes about 1.6 periods and curve 3 about 6.5.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = 0.5f + 0.4f * std::sin (static_cast<float> (i) * 0.02f * static_cast<float> (curve + 1));
        graph.setCurveData (curve, values.data(), static_cast<int> (values.size()), 0xFFF5F5F5, 1.5f, -1);
        // Markers sit at 0, 0.25, 0.5 and 0.75, one for each curve.
        graph.setMarkerPosition (curve, 0.25f * static_cast<float> (curve));
        graph.setMarkerVisible (curve, true);
    }

    juce::Image image (juce::Image::ARGB, 656, 230, true);

    for (auto _ : state)
    {
        // The image has an alpha channel and is reused, so without clearing, each frame would
        // blend over the one before.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        // Paints straight into the image, so no window or message loop is needed.
        graph.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (328, 115));
    }

    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));
    state.counters["paints_per_second"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel (mode == 0 ? "lines" : mode == 1 ? "bars" : "joined");
}
BENCHMARK (BM_GraphPaint)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
