// Reads the VST3 module's factory with the SDK's own interfaces, the way a
// host's scanner does, to check the class identifiers and the factory texts.
#include "HostedPlugin.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
using GetFactoryProc = Steinberg::IPluginFactory* (*) ();
using ModuleEntryProc = bool (*) (void*);
using ModuleExitProc = bool (*)();

// Turns the 16 bytes of a class identifier into 32 uppercase hex digits, in memory order, so the
// test can compare it with a plain string.
std::string uidText (const Steinberg::TUID cid)
{
    // The SDK's COM-compatible byte order on Linux: the four words big-endian as written.
    char text[33] = {};
    // Each pass writes two digits and a terminator that the next pass overwrites; the last one
    // lands in text[32]. Without the cast, a byte such as 0xAB would be negative where char is
    // signed, expand to FFFFFFAB and be cut to "FF".
    for (int i = 0; i < 16; ++i)
        std::snprintf (text + 2 * i, 3, "%02X", (unsigned char) cid[i]);
    return text;
}

// Owns the loaded module, so it is also unloaded when a failed ASSERT returns early from the test.
struct ModuleHandle
{
    void* handle = nullptr;
    ~ModuleHandle()
    {
        if (handle != nullptr)
        {
            // ModuleExit lives in the module, so it has to run before dlclose.
            if (auto exitProc = (ModuleExitProc) dlsym (handle, "ModuleExit"))
                exitProc();
            dlclose (handle);
        }
    }
};
} // namespace

TEST (Vst3Factory, ClassesVendorAndSubcategory)
{
    const auto binary = HostedPlugin::modulePathFromEnvironment ("VORIN_VST3_BINARY");
    if (binary.isEmpty())
        GTEST_SKIP() << "VORIN_VST3_BINARY is not set";

    ModuleHandle module;
    // RTLD_NOW resolves every function at load time, so a missing symbol fails here with a dlerror
    // text and not in a later call.
    module.handle = dlopen (binary.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module.handle, nullptr) << dlerror();

    auto entry = (ModuleEntryProc) dlsym (module.handle, "ModuleEntry");
    ASSERT_NE (entry, nullptr);
    // On Linux a VST3 host must call ModuleEntry, with the dlopen handle, before it asks for the
    // factory.
    ASSERT_TRUE (entry (module.handle));

    auto getFactory = (GetFactoryProc) dlsym (module.handle, "GetPluginFactory");
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Corvane Studio");
    EXPECT_GT (std::strlen (info.url), 0u);
    EXPECT_GT (std::strlen (info.email), 0u);

    const Steinberg::TUID factory2Id = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    Steinberg::IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference, hence the two releases below.
    ASSERT_EQ (factory->queryInterface (factory2Id, (void**) &factory2), Steinberg::kResultOk);

    std::vector<std::string> seen;
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo2 classInfo;
        ASSERT_EQ (factory2->getClassInfo2 (i, &classInfo), Steinberg::kResultOk);
        const auto id = uidText (classInfo.cid);
        seen.push_back (id);

        if (std::strcmp (classInfo.category, "Audio Module Class") == 0)
        {
            // The last eight digits are the number the VST2 test expects as uniqueID, 0x4A756E30.
            EXPECT_EQ (id, "ABCDEF019182FAEB4D616E754A756E30");
            EXPECT_STREQ (classInfo.name, "Corvane Studio Vorin Limiter");
            EXPECT_STREQ (classInfo.subCategories, "Fx");
            EXPECT_STREQ (classInfo.vendor, "Corvane Studio");
            EXPECT_STREQ (classInfo.version, "1.0.0");
        }
        else if (std::strcmp (classInfo.category, "Component Controller Class") == 0)
        {
            EXPECT_EQ (id, "ABCDEF011234ABCD4D616E754A756E30");
        }
    }

    // Both go before module leaves scope, since release() runs code that its destructor unloads.
    factory2->release();
    factory->release();

    // The loop checks only the classes it meets; these two lines fail when one is absent.
    EXPECT_NE (std::find (seen.begin(), seen.end(), "ABCDEF019182FAEB4D616E754A756E30"), seen.end());
    EXPECT_NE (std::find (seen.begin(), seen.end(), "ABCDEF011234ABCD4D616E754A756E30"), seen.end());
}
