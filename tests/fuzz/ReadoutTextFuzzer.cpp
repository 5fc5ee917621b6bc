// Text typed into the editor's value read-outs: whatever is committed, the
// parameter must keep a finite value within 0..1 and the read-out must go
// back to showing that value in its own format.
#include "CorvaneClickableLabelComponent.h"
#include "CorvaneTC_ClickableLabelComponent.h"
#include "FuzzSupport.h"

#include <cmath>
#include <memory>

namespace
{
using FuzzSupport::require;

// Members are built in the order they are declared, so the processor must stay first: the
// read-outs take their parameters from it.
struct Readouts
{
    OndellaAudioProcessor processor;
    CorvaneTC_ClickableLabelComponent threshold { processor.parameterList[ParameterIndex::threshold], 1 };
    CorvaneTC_ClickableLabelComponent ceiling { processor.parameterList[ParameterIndex::ceiling], 1 };
    CorvaneClickableLabelComponent release { processor.parameterList[ParameterIndex::release], 1 };
};

// Finds the label as the read-out's only child. A read-out that gains a second child fails here
// and needs another way to reach its label.
juce::Label& labelOf (juce::Component& readout)
{
    auto* label = readout.getNumChildComponents() == 1 ? dynamic_cast<juce::Label*> (readout.getChildComponent (0)) : nullptr;
    require (label != nullptr, "a read-out without its label");
    return *label;
}

void commit (juce::Component& readout, juce::RangedAudioParameter& parameter, const juce::String& typed, const char* unit)
{
    auto& label = labelOf (readout);
    // The synchronous notification runs the label's listeners before setText returns, so the
    // parameter and the text read below already reflect the typed input.
    label.setText (typed, juce::sendNotificationSync);

    const float value = parameter.getValue();
    require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "typed text left the parameter outside 0..1");

    const auto shown = label.getText();
    require (shown.endsWith (unit), "the read-out does not show its unit");
    const float plain = parameter.convertFrom0to1 (value);
    // The sign is dropped, so "-12.3 dB" matches a plain value of 12.34: they differ by 0.04,
    // within the 0.05 that one decimal can be off. The relative part leaves room for float
    // rounding on large values.
    require (std::abs (std::abs (shown.getFloatValue()) - plain) <= 0.05f + 1.0e-4f * plain, "the read-out does not show the parameter's value");
}
} // namespace

namespace
{
// The read-outs log each number they take; millions of inputs need no record.
struct SilentLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuce();
    // The logger is static because JUCE keeps only a pointer to it, without taking ownership.
    static SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The same read-outs serve all inputs, so each text is typed over the values the previous one
    // left.
    static auto& readouts = *new Readouts();

    if (size > 256)
        return 0;

    const auto typed = FuzzSupport::textFromBytes (data, size);
    auto& parameters = readouts.processor.parameterList;

    commit (readouts.threshold, *parameters[ParameterIndex::threshold], typed, " dB");
    commit (readouts.ceiling, *parameters[ParameterIndex::ceiling], typed, " dB");
    commit (readouts.release, *parameters[ParameterIndex::release], typed, " ms");

    FuzzSupport::requireSaneAudio (readouts.processor);
    return 0;
}
