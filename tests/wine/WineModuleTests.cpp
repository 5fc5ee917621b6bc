#include "ModuleProbe.h"
#include "ScreenCapture.h"
#include "WineTestOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

namespace
{
// log10f and powf come from different C libraries on the two platforms; the
// rest of the arithmetic is the same IEEE single precision. The gain passes
// through decibels: one ulp of a level between -40 and +6 dB is up to
// 3.8e-6 dB, which powf (10, dB / 20) turns into up to 7 ulps of the gain.
constexpr std::int64_t maxUlps = 8;

std::int64_t orderedBits (float value)
{
    std::int32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits >= 0 ? (std::int64_t) bits : (std::int64_t) INT32_MIN - bits;
}

std::int64_t ulpDistance (float a, float b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b) ? 0 : INT64_MAX;

    return std::abs (orderedBits (a) - orderedBits (b));
}

juce::String asText (const juce::MemoryBlock& block)
{
    return juce::String::toHexString (block.getData(), (int) block.getSize(), 1);
}

// JUCE's VST3 host keys PluginDescription::deprecatedUid on the class ID's
// raw bytes, which on Windows are laid out as a COM GUID: this is the hash a
// Windows host computes for the audio module's class.
int windowsClassIdHash (juce::uint32 w1, juce::uint32 w2, juce::uint32 w3, juce::uint32 w4)
{
    const juce::uint8 bytes[16] {
        (juce::uint8) w1,
        (juce::uint8) (w1 >> 8),
        (juce::uint8) (w1 >> 16),
        (juce::uint8) (w1 >> 24),
        (juce::uint8) (w2 >> 16),
        (juce::uint8) (w2 >> 24),
        (juce::uint8) w2,
        (juce::uint8) (w2 >> 8),
        (juce::uint8) (w3 >> 24),
        (juce::uint8) (w3 >> 16),
        (juce::uint8) (w3 >> 8),
        (juce::uint8) w3,
        (juce::uint8) (w4 >> 24),
        (juce::uint8) (w4 >> 16),
        (juce::uint8) (w4 >> 8),
        (juce::uint8) w4,
    };

    juce::uint32 value = 0;
    for (const auto byte : bytes)
        value = value * 31 + (juce::uint32) (juce::int8) byte;

    return (int) value;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}
} // namespace

// The Windows module (named by --format and --module) against what the Linux
// build's module did with the same signal and settings.
class WindowsModule : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        juce::FileInputStream stream (juce::File (wineTestOptions.referencePath));

        if (stream.openedOk())
            reference = juce::ValueTree::readFromStream (stream);
    }

    static void TearDownTestSuite() { reference = {}; }

    void SetUp() override
    {
        ASSERT_TRUE (reference.isValid()) << "no Linux reference at " << wineTestOptions.referencePath;

        linuxReference = reference.getChildWithProperty ("format", wineTestOptions.format);
        ASSERT_TRUE (linuxReference.isValid()) << "the Linux reference has no " << wineTestOptions.format << " module";
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = ModuleProbe::createInstance (wineTestOptions.format, wineTestOptions.modulePath, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::ValueTree reference;
    juce::ValueTree linuxReference;
};

juce::ValueTree WindowsModule::reference;

TEST_F (WindowsModule, IdentifiesItselfAsTheLinuxModuleDoes)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto windows = ModuleProbe::describe (*instance);

    EXPECT_EQ (windows["name"].toString(), "Corvane Studio Vorin Limiter");
    EXPECT_EQ (windows["manufacturer"].toString(), "Corvane Studio");
    // JUCE's VST2 host spells the vendor version 0x10000 in four parts.
    EXPECT_EQ (windows["version"].toString(), wineTestOptions.format == "VST" ? "1.0.0.0" : "1.0.0");
    EXPECT_EQ ((int) windows["inputs"], 2);
    EXPECT_EQ ((int) windows["outputs"], 2);
    EXPECT_EQ ((int) windows["latency"], 0);

    ASSERT_GE (windows.getNumChildren(), 4);
    const char* names[] { "Threshold", "Ceiling", "Release", "Stereo" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (windows.getChild (i)["name"].toString(), names[i]) << "parameter " << i;

    if (wineTestOptions.format == "VST3")
    {
        EXPECT_EQ (instance->getPluginDescription().deprecatedUid, windowsClassIdHash (0xABCDEF01, 0x9182FAEB, 0x4D616E75, 0x4A756E30));
    }

    // Every text and default a host shows, as the Linux module shows it.
    EXPECT_EQ (windows.toXmlString(), linuxReference.getChildWithName ("Module").toXmlString());
}

TEST_F (WindowsModule, LimitsAsTheLinuxBuildDoesWithinAFewUlps)
{
    const auto input = ModuleProbe::fromMemory (*reference["input"].getBinaryData(), (int) reference["channels"]);
    ASSERT_GT (input.getNumSamples(), 0);

    for (const auto& renderCase : ModuleProbe::renderCases())
    {
        SCOPED_TRACE (renderCase.name);

        const auto rendering = linuxReference.getChildWithProperty ("name", renderCase.name);
        ASSERT_TRUE (rendering.isValid());
        const auto expected = ModuleProbe::fromMemory (*rendering["samples"].getBinaryData(), input.getNumChannels());

        auto instance = createInstance (renderCase.sampleRate, renderCase.blockSize);
        ASSERT_NE (instance, nullptr);
        const auto actual = ModuleProbe::render (*instance, renderCase, input);

        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        std::int64_t worst = 0;
        int worstChannel = 0, worstSample = 0, nonFinite = 0;

        for (int channel = 0; channel < actual.getNumChannels(); ++channel)
        {
            for (int i = 0; i < actual.getNumSamples(); ++i)
            {
                const float a = actual.getSample (channel, i);
                nonFinite += std::isfinite (a) ? 0 : 1;

                const auto distance = ulpDistance (a, expected.getSample (channel, i));
                if (distance > worst)
                {
                    worst = distance;
                    worstChannel = channel;
                    worstSample = i;
                }
            }
        }

        std::cout << "[ figures  ] " << renderCase.name << ": largest difference from Linux " << worst << " ulp\n";

        EXPECT_EQ (nonFinite, 0);

        // The signal peaks near +6 dBFS: a zero difference must not come from
        // two modules that both let it through.
        // With an instantaneous attack the loudest sample lands on the ceiling.
        const float ceiling = std::pow (10.0f, -renderCase.parameters[1] * 40.0f / 20.0f);
        for (int channel = 0; channel < actual.getNumChannels(); ++channel)
        {
            const float peak = actual.getMagnitude (channel, 0, actual.getNumSamples());
            EXPECT_LE (peak, ceiling * 1.0001f) << "channel " << channel;
            EXPECT_GE (peak, ceiling * 0.999f) << "channel " << channel;
        }

        EXPECT_LE (worst, maxUlps) << "channel " << worstChannel << " sample " << worstSample << ": windows "
                                   << actual.getSample (worstChannel, worstSample) << ", linux "
                                   << expected.getSample (worstChannel, worstSample);
    }
}

TEST_F (WindowsModule, StateRoundTripsThroughAFreshInstance)
{
    auto source = createInstance();
    auto restored = createInstance();
    ASSERT_TRUE (source != nullptr && restored != nullptr);

    const auto saved = ModuleProbe::saveState (*source, ModuleProbe::stateParameters);
    ASSERT_GT (saved.getSize(), 0u);

    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto values = ModuleProbe::parameterValues (*restored);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], ModuleProbe::stateParameters[i]) << "parameter " << i;

    EXPECT_EQ (asText (stateOf (*restored)), asText (saved));
}

TEST_F (WindowsModule, RestoresTheLinuxModuleStateByteForByte)
{
    const auto* linuxState = linuxReference["state"].getBinaryData();
    ASSERT_NE (linuxState, nullptr);
    ASSERT_GT (linuxState->getSize(), 0u);

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    instance->setStateInformation (linuxState->getData(), (int) linuxState->getSize());

    const auto values = ModuleProbe::parameterValues (*instance);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], ModuleProbe::stateParameters[i]) << "parameter " << i;

    EXPECT_EQ (asText (stateOf (*instance)), asText (*linuxState));
}

// The module's own editor in a real window (Wine under Xvfb), photographed
// from the screen. Runs once the module has an editor; skipped before that.
TEST (WindowsModuleEditor, OpensInAWindowAndSavesAScreenshot)
{
    juce::String error;
    auto instance = ModuleProbe::createInstance (wineTestOptions.format, wineTestOptions.modulePath, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    if (! instance->hasEditor())
        GTEST_SKIP() << "the module has no editor yet";

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    ASSERT_GT (editor->getWidth(), 0);
    ASSERT_GT (editor->getHeight(), 0);

    {
        juce::DocumentWindow window (instance->getName(), juce::Colours::black, 0);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        window.toFront (true);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);

        const auto area = editor->getScreenBounds();
        const auto shot = ScreenCapture::grab (area);
        ASSERT_TRUE (shot.isValid()) << "the screen could not be read";
        EXPECT_EQ (shot.getWidth(), editor->getWidth());
        EXPECT_EQ (shot.getHeight(), editor->getHeight());

        // A window that never painted is one flat colour.
        std::set<juce::uint32> colours;
        for (int y = 0; y < shot.getHeight() && colours.size() < 64; y += 3)
            for (int x = 0; x < shot.getWidth() && colours.size() < 64; x += 3)
                colours.insert (shot.getPixelAt (x, y).getARGB());
        EXPECT_GE (colours.size(), 16u) << "the editor's window shows almost nothing";

        if (wineTestOptions.screenshotPath.isNotEmpty())
        {
            juce::File file (wineTestOptions.screenshotPath);
            file.deleteFile();
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk()) << "cannot write " << wineTestOptions.screenshotPath;
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, stream));
            std::cout << "[ figures  ] screenshot " << wineTestOptions.screenshotPath << "\n";
        }

        window.clearContentComponent();
    }

    editor.reset();
}
