// Reads the VST2 module's effect through its entry point and dispatcher, the
// way a VST2 host sees it, to check what JUCE's hosting layer does not show:
// the unique identifier, the category and the channel configurations.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <dlfcn.h>
#include <string>
#include <utility>

// fst-dev's header uses flexible array members and #warning notes of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wcpp"
namespace Vst2
{
struct AEffect;
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2
#pragma GCC diagnostic pop

// JUCE's VST2 host allocates speaker arrangements as if the struct held eight
// speakers; with an open-ended array it overruns every one of them.
static_assert (sizeof (Vst2::VstSpeakerArrangement)
                   >= offsetof (Vst2::VstSpeakerArrangement, speakers) + 8 * sizeof (Vst2::VstSpeakerProperties),
               "the host must be built on the VST2 headers with an eight-entry speaker array");

namespace
{
using EntryProc = Vst2::AEffect* (*) (Vst2::audioMasterCallback);

Vst2::VstIntPtr hostCallback (Vst2::AEffect*, int opcode, int, Vst2::VstIntPtr, void*, float)
{
    // JUCE's entry point creates no processor for a host that reports version 0.
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

struct Effect
{
    void* handle = nullptr;
    Vst2::AEffect* effect = nullptr;

    explicit Effect (const juce::String& path)
    {
        handle = dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        if (auto entry = (EntryProc) dlsym (handle, "VSTPluginMain"))
            effect = entry (hostCallback);

        if (effect != nullptr)
            dispatch (Vst2::effOpen);
    }

    ~Effect()
    {
        if (effect != nullptr)
            dispatch (Vst2::effClose);
        if (handle != nullptr)
            dlclose (handle);
    }

    Vst2::VstIntPtr dispatch (int opcode, int index = 0, Vst2::VstIntPtr value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, 0.0f);
    }

    std::string text (int opcode)
    {
        char buffer[256] = {};
        dispatch (opcode, 0, 0, buffer);
        return buffer;
    }

    // The host's effSetSpeakerArrangement request, mono or stereo on each side.
    bool accepts (int inChannels, int outChannels)
    {
        auto arrangement = [] (int numChannels) {
            Vst2::VstSpeakerArrangement a {};
            a.type = numChannels == 1 ? Vst2::kSpeakerArrMono : Vst2::kSpeakerArrStereo;
            a.numChannels = numChannels;
            return a;
        };

        auto in = arrangement (inChannels);
        auto out = arrangement (outChannels);
        return dispatch (Vst2::effSetSpeakerArrangement, 0, (Vst2::VstIntPtr) &in, &out) != 0;
    }

    // Input and output channels of the arrangement the effect currently has.
    std::pair<int, int> arrangedChannels()
    {
        Vst2::VstSpeakerArrangement* in = nullptr;
        Vst2::VstSpeakerArrangement* out = nullptr;
        if (dispatch (Vst2::effGetSpeakerArrangement, 0, (Vst2::VstIntPtr) &in, &out) == 0 || in == nullptr || out == nullptr)
            return { -1, -1 };
        return { in->numChannels, out->numChannels };
    }
};

struct Vst2Effect : public ::testing::Test
{
    juce::String path;

    void SetUp() override
    {
        path = HostedPlugin::modulePathFromEnvironment ("VORIN_VST2_PATH");
        if (path.isEmpty())
            GTEST_SKIP() << "VORIN_VST2_PATH is not set";
    }
};
} // namespace

TEST_F (Vst2Effect, IdentityCategoryAndVersion)
{
    Effect module (path);
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_NE (module.effect, nullptr);

    auto& effect = *module.effect;
    EXPECT_EQ (effect.magic, Vst2::kEffectMagic);
    EXPECT_EQ ((juce::uint32) effect.uniqueID, 0x4A756E30u); // "Jun0"
    EXPECT_EQ (effect.version, 0x10000);
    EXPECT_EQ (module.dispatch (Vst2::effGetVendorVersion), 0x10000);
    EXPECT_EQ (module.dispatch (Vst2::effGetPlugCategory), Vst2::kPlugCategEffect);

    EXPECT_EQ (module.text (Vst2::effGetEffectName), "Corvane Studio Vorin Limiter");
    EXPECT_EQ (module.text (Vst2::effGetProductString), "Corvane Studio Vorin Limiter");
    EXPECT_EQ (module.text (Vst2::effGetVendorString), "Corvane Studio");

    EXPECT_EQ (effect.numParams, 4);
    EXPECT_EQ (effect.numPrograms, 1);
    EXPECT_EQ (effect.numInputs, 2);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_EQ (effect.initialDelay, 0);
    EXPECT_NE (effect.flags & Vst2::effFlagsCanReplacing, 0);
    EXPECT_NE (effect.flags & Vst2::effFlagsProgramChunks, 0);
    EXPECT_EQ (effect.flags & Vst2::effFlagsIsSynth, 0);
    EXPECT_NE (effect.processReplacing, nullptr);
}

TEST_F (Vst2Effect, OffersStereoAndMonoButNotMonoToStereo)
{
    Effect module (path);
    ASSERT_NE (module.effect, nullptr);

    using Channels = std::pair<int, int>;
    EXPECT_EQ (module.arrangedChannels(), Channels (2, 2));

    EXPECT_TRUE (module.accepts (1, 1));
    EXPECT_EQ (module.arrangedChannels(), Channels (1, 1));

    EXPECT_FALSE (module.accepts (1, 2));
    EXPECT_FALSE (module.accepts (2, 1));
    EXPECT_EQ (module.arrangedChannels(), Channels (1, 1));

    EXPECT_TRUE (module.accepts (2, 2));
    EXPECT_EQ (module.arrangedChannels(), Channels (2, 2));

    // The pins stay at the widest configuration whatever is arranged.
    EXPECT_EQ (module.effect->numInputs, 2);
    EXPECT_EQ (module.effect->numOutputs, 2);
}
