/* Waits for something to appear on the X display and prints when, as CLOCK_MONOTONIC nanoseconds.
 *   xprobe window PID TIMEOUT_MS          a viewable window whose _NET_WM_PID is PID
 *   xprobe pixel X Y RRGGBB TIMEOUT_MS    the screen pixel at X, Y (root coordinates) has that
 * colour Exits 1 on time-out. Polls every millisecond: a benchmark helper, not for anything else.
 * Prints "watching" once connected, so that a caller can start the watch before the input it times.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int window_pid(Display *d, Window w, Atom pid_atom)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    int pid = -1;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1)
        pid = (int)*(unsigned long *)data;
    if (data)
        XFree(data);
    return pid;
}

static int has_window(Display *d, Window parent, Atom pid_atom, int pid, int depth)
{
    Window root, up, *children = NULL;
    unsigned int count = 0;
    int found = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        if (window_pid(d, children[i], pid_atom) == pid && attributes.width > 1 &&
            attributes.height > 1)
            found = 1;
        else if (depth < 3)
            found = has_window(d, children[i], pid_atom, pid, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

static int pixel_is(Display *d, int x, int y, unsigned long rgb)
{
    XImage *image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value == rgb;
}

/* Windows come and go while the tree is walked; a vanished one is simply skipped. */
static int ignore_errors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char **argv)
{
    XSetErrorHandler(ignore_errors);
    Display *d = XOpenDisplay(NULL);
    if (!d || argc < 4)
        return 2;
    const int is_window = strcmp(argv[1], "window") == 0;
    const long long deadline = now_ns() + atoll(argv[argc - 1]) * 1000000LL;
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    printf("watching\n");
    fflush(stdout);
    while (now_ns() < deadline) {
        int hit = is_window ? has_window(d, DefaultRootWindow(d), pid_atom, atoi(argv[2]), 0)
                            : argc == 6 && pixel_is(d, atoi(argv[2]), atoi(argv[3]),
                                                    strtoul(argv[4], NULL, 16));
        if (hit) {
            printf("%lld\n", now_ns());
            return 0;
        }
        usleep(1000);
    }
    return 1;
}
