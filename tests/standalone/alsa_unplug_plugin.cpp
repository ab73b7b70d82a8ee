// An ALSA PCM plug-in of the tests' own, "lurio_unplug": a stereo playback device that
// takes what is written at the pace of its sample rate (a timer stands in for the
// sound card's clock) and drops the data. While a given file exists it fails as an
// unplugged USB interface does: every call reports that the device is gone (ENODEV),
// and it cannot be opened. The tests make and remove the file.
//
// In an ALSA configuration of the test's own:
//   pcm_type.lurio_unplug { lib "<this library>" }
//   pcm.!default { type lurio_unplug  unplugged_while "<a file>" }

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

namespace
{

struct Unplug
{
    snd_pcm_ioplug_t io {};
    int timer = -1;
    snd_pcm_uframes_t played = 0; // frames taken since the last prepare: the card's position
    std::string unpluggedWhile;

    bool unplugged() const { return access (unpluggedWhile.c_str(), F_OK) == 0; }
};

Unplug& of (snd_pcm_ioplug_t* io)
{
    return *static_cast<Unplug*> (io->private_data);
}

// The timer ticks once per period while the device runs.
int runTimer (Unplug& u, bool on)
{
    itimerspec spec {};
    if (on)
    {
        const long long ns = (long long) u.io.period_size * 1000000000LL / (long long) u.io.rate;
        spec.it_interval.tv_sec = (time_t) (ns / 1000000000LL);
        spec.it_interval.tv_nsec = (long) (ns % 1000000000LL);
        spec.it_value = spec.it_interval;
    }
    return timerfd_settime (u.timer, 0, &spec, nullptr) == 0 ? 0 : -errno;
}

int start (snd_pcm_ioplug_t* io)
{
    return of (io).unplugged() ? -ENODEV : runTimer (of (io), true);
}

int stop (snd_pcm_ioplug_t* io)
{
    return runTimer (of (io), false);
}

int prepare (snd_pcm_ioplug_t* io)
{
    if (of (io).unplugged())
        return -ENODEV;
    of (io).played = 0;
    return 0;
}

snd_pcm_sframes_t pointer (snd_pcm_ioplug_t* io)
{
    if (of (io).unplugged())
        return -ENODEV;
    return (snd_pcm_sframes_t) (of (io).played % io->buffer_size);
}

snd_pcm_sframes_t transfer (snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t*, snd_pcm_uframes_t, snd_pcm_uframes_t size)
{
    return of (io).unplugged() ? -ENODEV : (snd_pcm_sframes_t) size;
}

int pollRevents (snd_pcm_ioplug_t* io, struct pollfd* fds, unsigned int numFds, unsigned short* revents)
{
    auto& u = of (io);
    *revents = 0;

    if (u.unplugged())
    {
        *revents = POLLERR;
        return 0;
    }

    if (numFds > 0 && (fds[0].revents & POLLIN) != 0)
    {
        uint64_t ticks = 0;
        if (read (u.timer, &ticks, sizeof (ticks)) == (ssize_t) sizeof (ticks))
            u.played += (snd_pcm_uframes_t) ticks * io->period_size;
        *revents = POLLOUT;
    }

    return 0;
}

int closeDevice (snd_pcm_ioplug_t* io)
{
    auto* u = static_cast<Unplug*> (io->private_data);
    close (u->timer);
    delete u;
    return 0;
}

const snd_pcm_ioplug_callback_t& callbacks()
{
    static const snd_pcm_ioplug_callback_t table = [] {
        snd_pcm_ioplug_callback_t t {};
        t.start = start;
        t.stop = stop;
        t.prepare = prepare;
        t.pointer = pointer;
        t.transfer = transfer;
        t.poll_revents = pollRevents;
        t.close = closeDevice;
        return t;
    }();
    return table;
}

int setConstraints (snd_pcm_ioplug_t& io)
{
    static const unsigned int accesses[] = { SND_PCM_ACCESS_RW_INTERLEAVED };
    static const unsigned int formats[] = { SND_PCM_FORMAT_FLOAT_LE, SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_S16_LE };
    int err = 0;

    if ((err = snd_pcm_ioplug_set_param_list (&io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesses)) < 0
        || (err = snd_pcm_ioplug_set_param_list (&io, SND_PCM_IOPLUG_HW_FORMAT, 3, formats)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_CHANNELS, 2, 2)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_RATE, 44100, 48000)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 256, 65536)) < 0
        || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0)
        return err;

    return 0;
}

} // namespace

extern "C" SND_PCM_PLUGIN_DEFINE_FUNC (lurio_unplug)
{
    std::string unpluggedWhile;
    snd_config_iterator_t i, next;

    snd_config_for_each (i, next, conf)
    {
        snd_config_t* entry = snd_config_iterator_entry (i);
        const char* id = nullptr;

        if (snd_config_get_id (entry, &id) < 0)
            continue;
        if (std::strcmp (id, "comment") == 0 || std::strcmp (id, "type") == 0 || std::strcmp (id, "hint") == 0)
            continue;

        const char* value = nullptr;
        if (std::strcmp (id, "unplugged_while") == 0 && snd_config_get_string (entry, &value) >= 0)
        {
            unpluggedWhile = value;
            continue;
        }

        return -EINVAL;
    }

    (void) root;

    if (stream != SND_PCM_STREAM_PLAYBACK || unpluggedWhile.empty())
        return -EINVAL;

    // Unplugged: there is no device to open.
    if (access (unpluggedWhile.c_str(), F_OK) == 0)
        return -ENODEV;

    auto* u = new Unplug;
    u->unpluggedWhile = unpluggedWhile;
    u->timer = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    u->io.version = SND_PCM_IOPLUG_VERSION;
    u->io.name = "Tornavel Lurio test device";
    u->io.callback = &callbacks();
    u->io.private_data = u;
    u->io.poll_fd = u->timer;
    u->io.poll_events = POLLIN;
    u->io.mmap_rw = 0;

    if (u->timer < 0)
    {
        delete u;
        return -errno;
    }

    int err = snd_pcm_ioplug_create (&u->io, name, stream, mode);

    if (err < 0)
    {
        close (u->timer);
        delete u;
        return err;
    }

    if ((err = setConstraints (u->io)) < 0)
    {
        snd_pcm_ioplug_delete (&u->io);
        return err;
    }

    *pcmp = u->io.pcm;
    return 0;
}

extern "C"
{
    SND_PCM_PLUGIN_SYMBOL (lurio_unplug);
}
