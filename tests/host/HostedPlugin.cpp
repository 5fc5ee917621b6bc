#include "HostedPlugin.h"

#include "PluginLoader.h"

#include <gtest/gtest.h>

namespace HostedPlugin
{
juce::String modulePathFromEnvironment (const char* variableName)
{
    return juce::SystemStats::getEnvironmentVariable (variableName, {});
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName,
                                                 const juce::String& modulePath,
                                                 double sampleRate,
                                                 int blockSize)
{
    juce::String error;
    auto instance = PluginLoader::load (formatName, modulePath, sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

namespace
{
bool isVst2 (juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "VST";
}
} // namespace

juce::MemoryBlock moduleState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;

    if (isVst2 (instance))
    {
        // The last argument, false, asks for the chunk of the whole bank rather than of the
        // current program. restoreModuleState passes the same.
        EXPECT_TRUE (juce::VSTPluginFormat::getChunkData (&instance, state, false));
        return state;
    }

    // JUCE's VST3 host keeps the component state base64-encoded in an XML envelope.
    juce::MemoryBlock envelope;
    instance.getStateInformation (envelope);
    auto xml = juce::AudioProcessor::getXmlFromBinary (envelope.getData(), (int) envelope.getSize());
    auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    EXPECT_NE (component, nullptr);

    if (component != nullptr)
    {
        EXPECT_TRUE (state.fromBase64Encoding (component->getAllSubText()));
    }

    return state;
}

void restoreModuleState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    if (isVst2 (instance))
    {
        EXPECT_TRUE (juce::VSTPluginFormat::setChunkData (&instance, state.getData(), (int) state.getSize(), false));
        return;
    }

    juce::XmlElement xml ("VST3PluginState");
    // MemoryBlock's own text encoding, which starts with the size, is not standard base64;
    // moduleState decodes it with the matching fromBase64Encoding.
    xml.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());
    juce::MemoryBlock envelope;
    juce::AudioProcessor::copyXmlToBinary (xml, envelope);
    instance.setStateInformation (envelope.getData(), (int) envelope.getSize());
}

// Without a bypass parameter the pointer is null and matches nothing, so the whole list is
// returned. The pointers belong to the processor and are valid only while it lives.
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& processor)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    auto* bypass = processor.getBypassParameter();

    for (auto* parameter : processor.getParameters())
        if (parameter != bypass)
            result.add (parameter);

    return result;
}
} // namespace HostedPlugin
