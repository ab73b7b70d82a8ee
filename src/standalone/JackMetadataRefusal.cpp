// The JACK library never opens its metadata database in this program.
//
// Each time the JACK library sets itself up in a process (at the first opening of a
// client, and again at the first opening after the server went) it joins the metadata
// database that every JACK server and client of the user shares: a Berkeley DB
// environment in /dev/shm/jack_db-<uid>, whose region files it maps. A JACK server
// that ends removes those files, whatever its name. When that comes between the
// library's opening of the first region file and of the second, the library creates
// the second one anew, empty, maps it at the size the first one gives, and the process
// dies of SIGBUS inside jack_client_open. The program opens a client once a second
// while it waits for its server, starting while the server that went is still ending,
// and any other server of the user may end at any moment.
//
// Nothing in this program uses JACK's metadata (properties of clients and ports). So
// the JACK library's call of Berkeley DB's db_env_create is answered here, with an
// error: the library then goes without the database (its metadata calls fail; the
// rest works as before) and never maps its files. A call from any other library goes
// on to Berkeley DB's own function. The program's link exports this definition (see
// src/CMakeLists.txt), so the dynamic linker binds the JACK library's call to it.

#include <cerrno>
#include <cstring>
#include <dlfcn.h>

struct __db_env;

namespace
{

using EnvCreate = int (*) (__db_env**, unsigned int);

bool isJackLibrary (const void* address)
{
    Dl_info info {};

    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return false;

    const char* const slash = std::strrchr (info.dli_fname, '/');
    const char* const name = slash != nullptr ? slash + 1 : info.dli_fname;
    return std::strncmp (name, "libjack.so", 10) == 0;
}

// Berkeley DB's own db_env_create, from the copy its caller has loaded.
EnvCreate berkeleyDbEnvCreate()
{
    if (void* const next = dlsym (RTLD_NEXT, "db_env_create"))
        return reinterpret_cast<EnvCreate> (next);

    if (void* const library = dlopen ("libdb-5.3.so", RTLD_LAZY | RTLD_NOLOAD))
    {
        void* const create = dlsym (library, "db_env_create");
        dlclose (library);
        return reinterpret_cast<EnvCreate> (create);
    }

    return nullptr;
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) int db_env_create (__db_env** environment, unsigned int flags)
{
    if (isJackLibrary (__builtin_return_address (0)))
        return ENOTSUP;

    if (const auto create = berkeleyDbEnvCreate())
        return create (environment, flags);

    return ENOSYS;
}
