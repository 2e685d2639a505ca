/*
 * Keeps a process-wide list of FFT engines and picks one for each FFT object. Engines enter the
 * list, sorted by priority, as they are constructed; an FFT asks them in that order and forwards
 * its transforms to the first instance it gets.
 */
#include "data/dsp/FFT.h"

#include "data/dsp/FFTFallback.h"

#include <algorithm>

namespace ORB::dsp
{
std::vector<FFT::Engine*>& FFT::Engine::engineList()
{
    // Built on first use, so engines can register from static objects in whatever order their
    // files are initialised.
    static std::vector<Engine*> engines;
    return engines;
}

const std::vector<FFT::Engine*>& FFT::Engine::getEngines()
{
    // The portable engine registers from a static object in its own file; this call makes
    // the linker keep that file whenever the FFT is used from the static library.
    FFTFallback::keepRegistered();
    return engineList();
}

FFT::Engine::Engine (int priority)
    : enginePriority (priority)
{
    auto& engines = engineList();
    engines.push_back (this);
    // A stable sort keeps engines of equal priority in the order they registered.
    std::stable_sort (engines.begin(), engines.end(),
                      [] (const Engine* a, const Engine* b) { return a->enginePriority > b->enginePriority; });
}

FFT::Engine::~Engine()
{
    auto& engines = engineList();
    engines.erase (std::remove (engines.begin(), engines.end(), this), engines.end());
}

FFT::FFT (int order)
{
    if (order < 0 || order > 30)
        return;

    // Set even when no engine serves the order, so getInstance tells whether the transforms do
    // anything.
    size = 1 << order;
    for (const auto* engine : Engine::getEngines())
    {
        instance = engine->create (order);
        if (instance != nullptr)
            break;
    }
}

FFT::~FFT() = default;
FFT::FFT (FFT&&) noexcept = default;
FFT& FFT::operator= (FFT&&) noexcept = default;

void FFT::perform (const Complex* input, Complex* output, bool inverse) const noexcept
{
    if (instance != nullptr)
        instance->perform (input, output, inverse);
}

void FFT::performRealForward (double* d) const noexcept
{
    if (instance != nullptr)
        instance->performRealForward (d);
}

void FFT::performRealInverse (double* d) const noexcept
{
    if (instance != nullptr)
        instance->performRealInverse (d);
}

} // namespace ORB::dsp
