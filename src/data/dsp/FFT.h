#pragma once

#include <complex>
#include <memory>
#include <vector>

namespace ORB::dsp
{
/** A double-precision complex FFT of 2^order points, served by the engine of highest
    priority that can make an instance for that order. */
class FFT
{
public:
    /** Complex values are (real, imaginary) pairs of doubles. */
    using Complex = std::complex<double>;

    /** A transform of one fixed size. */
    class Instance
    {
    public:
        virtual ~Instance() = default;

        /** The n-point DFT of `input` into `output` (distinct arrays of n values): forward with
            e^(-2 pi i jk/n), inverse with e^(+2 pi i jk/n) and scaled by 1/n. */
        virtual void perform (const Complex* input, Complex* output, bool inverse) const noexcept = 0;

        /** `d` holds n real values and has room for 2n doubles; on return it holds all n complex
            spectrum values, unscaled. */
        virtual void performRealForward (double* d) const noexcept = 0;

        /** `d` holds n complex values of which only bins 0..n/2 are read (the others are filled in
            as their conjugates); on return d[0..n-1] hold the real parts and d[n..2n-1] the
            imaginary parts of the scaled inverse transform. */
        virtual void performRealInverse (double* d) const noexcept = 0;
    };

    /** Makes instances. Every engine object registers itself in the process-wide list on
        construction (during static initialisation for the built-in ones) and leaves it when
        destroyed. */
    class Engine
    {
    public:
        explicit Engine (int priority);
        virtual ~Engine();

        /** A new instance for the order, or none when this engine cannot serve it. */
        virtual std::unique_ptr<Instance> create (int order) const = 0;

        const int enginePriority;

        /** The registered engines, highest priority first. Filled before any thread starts and
            only read afterwards. */
        static const std::vector<Engine*>& getEngines();

    private:
        static std::vector<Engine*>& engineList();

        Engine (const Engine&) = delete;
        Engine& operator= (const Engine&) = delete;
    };

    /** An engine for an instance type with `static std::unique_ptr<Instance> create (int order)`. */
    template <typename InstanceType>
    class EngineImpl : public Engine
    {
    public:
        explicit EngineImpl (int priority)
            : Engine (priority)
        {
        }

        std::unique_ptr<Instance> create (int order) const override { return InstanceType::create (order); }
    };

    /** The first instance an engine makes for `order`, walking the list by priority. */
    explicit FFT (int order);
    ~FFT();

    FFT (FFT&&) noexcept;
    FFT& operator= (FFT&&) noexcept;

    /** Forwards to the instance; does nothing without one. */
    void perform (const Complex* input, Complex* output, bool inverse) const noexcept;
    void performRealForward (double* d) const noexcept;
    void performRealInverse (double* d) const noexcept;

    /** 2^order, or 0 for an order outside 0..30. */
    int getSize() const noexcept { return size; }

    /** The chosen instance, or nullptr when no engine serves the order. */
    const Instance* getInstance() const noexcept { return instance.get(); }

private:
    std::unique_ptr<Instance> instance;
    int size = 0;
};

} // namespace ORB::dsp
