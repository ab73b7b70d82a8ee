// Stops the JACK server at the moment a program reconnects to it: as soon as a client
// of the given name registers with the server, the server's process is sent SIGTERM.
// A quick restart of the server hits this moment by chance; the test hits it on
// purpose.
//
//   jack_stop_on_client <client name> <server process id>
//
// It connects to the default server (JACK_DEFAULT_SERVER), trying again for up to a
// minute while the server starts, and waits up to 20 s for the client. Exit status: 0
// when the server was sent the signal at the client's registration; nothing is sent
// otherwise: 3 when the client was there already, 4 when it did not come within 20 s
// (a program that does not reconnect), 1 on any other failure.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <thread>

namespace
{

struct Watch
{
    std::string prefix;
    pid_t server = 0;
    std::atomic<bool> sent { false };
};

bool hasPrefix (const char* name, const std::string& prefix)
{
    return name != nullptr && std::strncmp (name, prefix.c_str(), prefix.size()) == 0;
}

// Called on the JACK library's notification thread.
void clientRegistered (const char* name, int registered, void* arg)
{
    auto& watch = *static_cast<Watch*> (arg);

    if (registered != 0 && hasPrefix (name, watch.prefix) && ! watch.sent.exchange (true))
        kill (watch.server, SIGTERM);
}

void quiet (const char*) {}

bool clientExists (jack_client_t* client, const std::string& prefix)
{
    const char** ports = jack_get_ports (client, (prefix + ":").c_str(), nullptr, 0);
    const bool found = ports != nullptr && ports[0] != nullptr;
    jack_free (ports);
    return found;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <client name> <server process id>\n", argv[0]);
        return 1;
    }

    Watch watch;
    watch.prefix = argv[1];
    watch.server = (pid_t) std::atol (argv[2]);

    // The library's complaints while the server is not up yet are not news.
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);
    jack_client_t* client = nullptr;

    while (client == nullptr)
    {
        jack_status_t status {};
        client = jack_client_open ("lurio_stop_on_client", JackNoStartServer, &status);

        if (client == nullptr)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                std::fprintf (stderr, "no JACK server within a minute (status 0x%x)\n", (unsigned) status);
                return 1;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    if (jack_set_client_registration_callback (client, clientRegistered, &watch) != 0 || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "cannot watch the server's clients\n");
        jack_client_close (client);
        return 1;
    }

    // A client registered before this one watched is not waited for. (Its ports may
    // follow its registration a little later; a client seen here is one that came
    // first, and the callback may still fire for it, which then stops the server.)
    if (clientExists (client, watch.prefix) && ! watch.sent.exchange (true))
    {
        jack_client_close (client);
        return 3;
    }

    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! watch.sent.load() && std::chrono::steady_clock::now() < waitEnd)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // Nothing is sent from here on.
    if (watch.sent.exchange (true))
    {
        // The server is going: the client is not closed. Closing it then hung now and
        // then inside the JACK library (it cancels the client's notification thread,
        // which may hold the library's own lock at that moment). The process ends
        // without running anything of the library's.
        std::fflush (nullptr);
        std::_Exit (0);
    }

    jack_client_close (client);
    std::fprintf (stderr, "no client \"%s\" registered within 20 s\n", watch.prefix.c_str());
    return 4;
}
