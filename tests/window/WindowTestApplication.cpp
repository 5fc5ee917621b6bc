#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>
#include <vector>

// The test host is a JUCE application: its message loop runs the plug-in
// windows as any host's would, and as a standalone application JUCE installs
// X error handlers of its own, which a window without a window manager
// needs (the WM atoms it asks for do not exist). The tests run on a thread
// of their own, playing the person at the screen; they reach the host's
// objects through the message thread.
class WindowTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "VorinWindowTests"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        arguments.push_back ("VorinWindowTests");
        for (const auto& argument : getCommandLineParameterArray())
            arguments.push_back (argument.toStdString());

        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back (argument.data());

        int argc = (int) argv.size();
        ::testing::InitGoogleTest (&argc, argv.data());

        tests = std::thread ([] {
            const auto result = RUN_ALL_TESTS();

            juce::MessageManager::callAsync ([result] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->setApplicationReturnValue (result);

                quit();
            });
        });
    }

    void shutdown() override
    {
        if (tests.joinable())
            tests.join();
    }

    void systemRequestedQuit() override {}

private:
    std::vector<std::string> arguments;
    std::thread tests;
};

START_JUCE_APPLICATION (WindowTestApplication)
