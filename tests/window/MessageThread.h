#pragma once

#include <juce_events/juce_events.h>

#include <future>
#include <type_traits>

// Runs `function` on the message thread and waits for its result, from a
// test body that runs on another thread while the application's message
// loop goes on.
template<typename Function>
auto callOnMessageThread (Function&& function)
{
    using Result = decltype (function());
    std::promise<Result> promise;
    auto future = promise.get_future();

    juce::MessageManager::callAsync ([&] {
        if constexpr (std::is_void_v<Result>)
        {
            function();
            promise.set_value();
        }
        else
        {
            promise.set_value (function());
        }
    });

    return future.get();
}
