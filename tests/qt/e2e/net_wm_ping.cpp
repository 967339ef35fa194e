// How long a window takes to handle an event, seen from outside as the window manager sees
// it: sends the window _NET_WM_PING and times the answer, which the window's thread sends
// back to the root window.
//   net_wm_ping WINDOW TIMEOUT_MS               one ping: prints its round trip in ms, or exits 1
//                                               when no answer came within TIMEOUT_MS
//   net_wm_ping WINDOW TIMEOUT_MS INTERVAL_MS   a ping every INTERVAL_MS until it is killed: a
//                                               line per ping, its round trip in ms or "-" when
//                                               no answer came within TIMEOUT_MS
// WINDOW is an X window id, decimal or 0x-hexadecimal. Exits 2 when the display cannot be
// opened or the arguments are wrong.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Pinger {
  Display* display;
  Window window;
  Atom protocols;
  Atom ping;
  long sequence = 0;

  // The round trip of one ping, or nothing when no answer came in time.
  std::optional<double> Ping(std::chrono::milliseconds timeout) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = ++sequence;  // the timestamp field, copied into the answer
    event.xclient.data.l[2] = static_cast<long>(window);
    const auto sent = Clock::now();
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    const auto deadline = sent + timeout;
    for (;;) {
      while (XPending(display) > 0) {
        XEvent answer;
        XNextEvent(display, &answer);
        if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
            static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == sequence) {
          return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s WINDOW TIMEOUT_MS [INTERVAL_MS]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  // The answer is sent to the root window for its substructure's listeners.
  XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
  Pinger pinger{display, static_cast<Window>(std::strtoul(argv[1], nullptr, 0)),
                XInternAtom(display, "WM_PROTOCOLS", False), XInternAtom(display, "_NET_WM_PING", False)};
  const std::chrono::milliseconds timeout(std::strtol(argv[2], nullptr, 10));

  if (argc == 3) {
    const std::optional<double> round_trip = pinger.Ping(timeout);
    XCloseDisplay(display);
    if (!round_trip) return 1;
    std::printf("%.3f\n", *round_trip);
    return 0;
  }
  const std::chrono::milliseconds interval(std::strtol(argv[3], nullptr, 10));
  for (auto next = Clock::now();; next += interval) {
    std::this_thread::sleep_until(next);
    const std::optional<double> round_trip = pinger.Ping(timeout);
    if (round_trip) {
      std::printf("%.3f\n", *round_trip);
    } else {
      std::printf("-\n");
    }
    std::fflush(stdout);
    // A slow answer delays the next ping rather than queueing several.
    if (Clock::now() > next + interval) next = Clock::now() - interval;
  }
}
