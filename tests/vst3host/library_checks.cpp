// What the bundle's shared object brings into a host's process besides the
// plug-in: its FFT library stays private, so the plug-in's FFT planning and
// clean-up can never meet a host's own FFTW.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "HostedPlugin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace lurio::vst3host
{
namespace
{

std::vector<std::string> loadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* out) {
        static_cast<std::vector<std::string>*> (out)->push_back (info->dlpi_name != nullptr ? info->dlpi_name : "");
        return 0;
    },
                     &names);
    return names;
}

TEST (HostedBundleLibraries, TheFftLibraryIsTheBundlesOwn)
{
    const auto path = bundleSharedObject();
    ASSERT_TRUE (path.existsAsFile()) << path.getFullPathName();

    void* handle = dlopen (path.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();
    EXPECT_NE (dlsym (handle, "GetPluginFactory"), nullptr);

    // Neither exported by the bundle nor reached through a library it depends on.
    for (const char* symbol : { "fftwf_cleanup", "fftwf_plan_dft_r2c_1d", "fftwf_execute_dft_r2c", "fftwf_malloc" })
        EXPECT_EQ (dlsym (handle, symbol), nullptr) << symbol;
    for (const auto& library : loadedLibraries())
        EXPECT_EQ (library.find ("libfftw3"), std::string::npos) << library;

    dlclose (handle);
}

} // namespace
} // namespace lurio::vst3host
