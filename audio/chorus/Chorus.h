#pragma once

#include "audio/chorus/DecibelTable.h"
#include "audio/dsp/algorithm/CircularAudioBuffer.h"
#include "audio/dsp/algorithm/LFO.h"
#include "audio/dsp/filter/BaseCoreDSPFilter.h"

namespace PluginsFilters
{

// The chorus: a mono modulated delay line. The input is written into a circular delay line; a wavetable LFO
// (sine or triangle) sweeps the read position around an average delay, and the linearly interpolated delayed
// signal (wet) is mixed with the input (dry); one gain in decibels scales both.
//
// Input parameters, in order and plain units: Gain (dB), Dry (%), Wet (%), Delay (ms), Depth (%), Rate (Hz),
// Phase (%), Shape (0 sine, 1 triangle; 0.5 and above selects the triangle). The one init parameter, "max
// delay" (ms), sizes the delay line to twice its value, rounded up to a power of two, which is also the
// tail length. Parameter changes given as variations ramp per sample across the block.
class CChorus : public Orvik::Audio::DSP::CBaseCoreDSPFilter
{
public:
    // Points of each LFO table.
    static constexpr int kLFOSize = 4096;
    // Number of input parameters.
    static constexpr int kParamCount = 8;
    // Indexes of the input parameters.
    enum EParam : int
    {
        kGain = 0,
        kDry,
        kWet,
        kDelay,
        kDepth,
        kRate,
        kPhase,
        kShape,
    };

    // A chorus with the sine selected and no delay line; Init must come first, and the first Init must apply
    // the input defaults.
    CChorus();
    // Copies the whole state: descriptions, values, delay line, LFO phases and the choice of shape.
    CChorus(const CChorus& other);
    CChorus& operator=(const CChorus&) = delete;
    ~CChorus() override = default;

    Orvik::Audio::DSP::IFilter* Clone() const override { return new CChorus(*this); }
    const Orvik::DataModel::Objects::IConstProductInfo& GetProductInfo() const override;
    // Ignored while the sample rate is 0 (before Init).
    void SetInputParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values) noexcept override;
    const Orvik::Audio::DSP::ILegacyPresets& GetLegacyPresets() const override;
    // One input "In", one output "Out".
    const Orvik::Audio::DSP::IProcessInfo& GetProcessInfo() const override;
    void Process(const Orvik::Audio::DSP::IConstAudioStreams& inputs,
                 Orvik::Audio::DSP::IAudioStreams& outputs, int n,
                 const Orvik::Audio::DSP::IParamsVariations* variations) noexcept override;
    // Pushes n zeros into the delay line and moves the LFO on by the phase it gains in n samples.
    void Skip(int n) noexcept override;

    // Processes one block of two choruses in one loop, reading the LFO (and working out a ramp) once per
    // sample for both, when that gives exactly what two separate calls of Process would: contiguous
    // streams, at most a ramp of two orders, and the two choruses in step (same parameters, LFO phase and
    // delay line position). Answers false, having applied at most the block's values, when the block needs
    // the separate calls.
    static bool ProcessPair(CChorus& left, CChorus& right, const Orvik::Audio::DSP::IAudioStream& leftInput,
                            Orvik::Audio::DSP::IAudioStream& leftOutput,
                            const Orvik::Audio::DSP::IAudioStream& rightInput,
                            Orvik::Audio::DSP::IAudioStream& rightOutput, int n,
                            const Orvik::Audio::DSP::IParamsVariations* variations) noexcept;

    // Inspection of the converted state, for the control side and tests.
    float GetDryGain() const noexcept { return m_dryGain; }
    float GetWetGain() const noexcept { return m_wetGain; }
    // Average delay in samples.
    float GetDelay() const noexcept { return m_delay; }
    float GetDepth() const noexcept { return m_depth; }
    bool IsTriangleSelected() const noexcept { return m_pLFO == &m_triangle; }
    const Orvik::Audio::DSP::Algorithm::CLFO& GetCurrentLFO() const noexcept { return *m_pLFO; }
    const Orvik::Audio::DSP::Algorithm::CCircularAudioBuffer& GetDelayLine() const noexcept { return m_line; }

    // The shared decibel-to-amplitude table: 1024 points over [-60, 60] dB.
    static float DecibelsToGain(float decibels) noexcept;

protected:
    // Sizes the delay line from "max delay" (it only grows) and sets the tail length to its size.
    void SetInitParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values) override;
    // Clears the delay line and restarts the current LFO at phase 0.
    void Reset() noexcept override;

private:
    // Working row: the eight parameters converted to the units of the sample loop.
    using Row = float[kParamCount];

    // Converts a vector of exactly eight plain values into a row; any other count leaves the row unchanged.
    bool Convert(const Orvik::Audio::DSP::IConstParamsValues& values, Row& row) const noexcept;
    // Converts the eight values that value(index) reads into a row.
    template <class Read> void ConvertRow(const Read& value, Row& row) const noexcept;
    // Applies row 0: gains, delay, depth, LFO shape (keeping its phase), rate and phase.
    void UpdateInternals() noexcept;
    // Orders of the variations that the chorus uses: at most 3, 0 without variations.
    static int OrdersOf(const Orvik::Audio::DSP::IParamsVariations* variations) noexcept;
    // Converts the orders into the working rows and applies row 0; false when an order had the wrong count
    // (its row keeps its values).
    bool ApplyVariations(const Orvik::Audio::DSP::IParamsVariations* variations, int orders) noexcept;
    // One block from one stream into another, through the loop that fits the streams and the ramp.
    void ProcessStream(const Orvik::Audio::DSP::IAudioStream& input, Orvik::Audio::DSP::IAudioStream& output,
                       int n, int orders) noexcept;
    // One sample's step of a ramp: integrates the working rows from the highest order down and applies them.
    void Integrate(int orders) noexcept;
    // The dry signal alone, for a chorus without a delay line.
    void PassDry(const float* in, int inStride, float* out, int outStride, int n, int orders) noexcept;
    // The general sample loop; with Ramp the working rows are integrated and applied after every sample.
    template <bool Ramp>
    void Render(const float* in, int inStride, float* out, int outStride, int n, int orders) noexcept;

    // The buffers and write position of one chorus in the contiguous loop.
    struct SVoice
    {
        const float* in;
        float* out;
        float* line;
        unsigned position;
    };
    // The contiguous loop without a ramp for Voices choruses in step with this one (the LFO and parameters
    // are this chorus's); stores the voices' write positions and this chorus's LFO phase, unwrapped.
    template <int Voices, bool Checked> void RenderVoices(SVoice* voices, int n) noexcept;
    // RenderVoices, with the conversions checked only when the block's positions could leave the int range.
    template <int Voices> void RenderContiguous(SVoice* voices, int n) noexcept;
    // Same parameters, LFO phase and delay line size and position.
    bool IsInStepWith(const CChorus& other) const noexcept;

    // The groups of internal values that a ramp of two orders moves from sample to sample (one bit each:
    // the gains through the decibel lookup, the dry or wet fraction, the LFO rate, its phase, its shape);
    // delay and depth always move with it. A parameter whose increment leaves it unchanged (zero, or too
    // small to change it at all) stands still for the whole block.
    unsigned MovingValues() const noexcept;
    // Whether an LFO position or a delay of a ramp of n samples could leave the range in which the
    // processor's conversion to int is exact.
    bool RampNeedsCheckedConversions(int n) const noexcept;
    // The contiguous loop under a ramp of two orders for Voices choruses in step with this one; it picks the
    // loop for what moves. Leaves this chorus's values, internals and LFO as the general loop would.
    template <int Voices> void RenderRamp(SVoice* voices, int n) noexcept;
    template <int Voices, bool Checked, unsigned Moving> void RenderRampLoop(SVoice* voices, int n) noexcept;
    // RenderRampLoop for several groups moving at once, with the eight values stepping in two vectors.
    template <int Voices> void RenderRampAll(SVoice* voices, int n) noexcept;

    // The shared decibel table, held so that the audio thread reaches it without the check of its first use.
    const Detail::CDecibelTable* m_pDecibels;
    // The sample rate that the internal values were last derived at: with it and row 0 they are known.
    double m_internalsRate = 0.0;
    float m_dryGain = 0.0f;
    float m_wetGain = 0.0f;
    float m_delay = 0.0f;
    float m_depth = 0.0f;
    Orvik::Audio::DSP::Algorithm::CLFO* m_pLFO;
    // Row 0: current values; rows 1 and 2: per-sample increments of orders 1 and 2.
    Row m_values[3] = {};
    Orvik::Audio::DSP::Algorithm::CCircularAudioBuffer m_line;
    Orvik::Audio::DSP::Algorithm::CLFO m_triangle;
    Orvik::Audio::DSP::Algorithm::CLFO m_sine;
};

} // namespace PluginsFilters
