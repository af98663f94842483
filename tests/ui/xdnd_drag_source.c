/*
 * A drag source that speaks XDND as a file manager does (Enter, Position, Drop once the target
 * accepts, the data served as text/uri-list through the XdndSelection), and that reports what the
 * target finally answered: whether it took the drop and the action it performed. It can also give
 * up early, as drag sources do, or vanish in the middle of a drop.
 *
 *   xdnd-drag-source [--wait MS] [--vanish] X Y URI-LIST
 *
 * X, Y: root-window coordinates to drop at; URI-LIST is sent as given (lines end in CR LF).
 * --wait MS: how long to wait for each answer of the target (default 5000).
 * --vanish: send Enter, Position and Drop at once and quit without waiting for any answer.
 *
 * Prints "target 0x...", then "position accepted" or "position refused", then either
 * "finished flags 0xN action NAME" (NAME the action's atom, or None) or "no XdndFinished".
 * Exit status: 0 finished, 4 position refused, 5 no XdndFinished in time, 6 vanished, 3 no
 * XdndAware window at the point, 2 usage or display errors.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display *display;
static Window source, target;

static Atom atom(const char *name) { return XInternAtom(display, name, False); }

static double seconds_now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static int is_xdnd_aware(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = NULL;
  if (XGetWindowProperty(display, window, atom("XdndAware"), 0, 1, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success ||
      data == NULL)
    return 0;
  XFree(data);
  return count > 0;
}

/* The first XdndAware window on the way down from the root to the point. */
static Window aware_window_at(Window root, int x, int y) {
  for (Window here = root;;) {
    Window child = None;
    int local_x = 0, local_y = 0;
    if (!XTranslateCoordinates(display, root, here, x, y, &local_x, &local_y, &child)) return None;
    if (here != root && is_xdnd_aware(here)) return here;
    if (child == None) return None;
    here = child;
  }
}

static void send_to_target(const char *type, long l1, long l2, long l3, long l4) {
  XEvent event = {.xclient = {.type = ClientMessage,
                              .display = display,
                              .window = target,
                              .message_type = atom(type),
                              .format = 32,
                              .data.l = {(long)source, l1, l2, l3, l4}}};
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

static void serve_selection(const XSelectionRequestEvent *request, Atom uri_list, const char *uris) {
  XEvent reply = {.xselection = {.type = SelectionNotify,
                                 .display = display,
                                 .requestor = request->requestor,
                                 .selection = request->selection,
                                 .target = request->target,
                                 .property = None,
                                 .time = request->time}};
  if (request->target == uri_list) {
    XChangeProperty(display, request->requestor, request->property, uri_list, 8, PropModeReplace,
                    (const unsigned char *)uris, (int)strlen(uris));
    reply.xselection.property = request->property;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, &reply);
  XFlush(display);
}

static void print_finished(const XClientMessageEvent *finished) {
  const Atom action = (Atom)finished->data.l[2];
  char *name = action == None ? NULL : XGetAtomName(display, action);
  printf("finished flags 0x%lx action %s\n", (unsigned long)finished->data.l[1], name ? name : "None");
  if (name) XFree(name);
}

int main(int argc, char **argv) {
  double wait_seconds = 5;
  int vanish = 0;
  int arg = 1;
  for (; arg < argc && strncmp(argv[arg], "--", 2) == 0; ++arg) {
    if (strcmp(argv[arg], "--vanish") == 0) {
      vanish = 1;
    } else if (strcmp(argv[arg], "--wait") == 0 && arg + 1 < argc) {
      wait_seconds = atof(argv[++arg]) / 1000;
    } else {
      break;
    }
  }
  if (argc - arg != 3) {
    fprintf(stderr, "usage: %s [--wait MS] [--vanish] X Y URI-LIST\n", argv[0]);
    return 2;
  }
  const int x = atoi(argv[arg]), y = atoi(argv[arg + 1]);
  const char *uris = argv[arg + 2];
  display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "xdnd-drag-source: cannot open the display\n");
    return 2;
  }
  setvbuf(stdout, NULL, _IONBF, 0);
  const Window root = DefaultRootWindow(display);
  source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  target = aware_window_at(root, x, y);
  if (target == None) {
    fprintf(stderr, "xdnd-drag-source: no XdndAware window under %d,%d\n", x, y);
    return 3;
  }
  printf("target 0x%lx\n", (unsigned long)target);

  const Atom uri_list = atom("text/uri-list");
  XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);
  send_to_target("XdndEnter", 5L << 24, (long)uri_list, 0, 0);
  send_to_target("XdndPosition", 0, ((long)x << 16) | y, CurrentTime, (long)atom("XdndActionCopy"));
  if (vanish) {
    send_to_target("XdndDrop", 0, CurrentTime, 0, 0);
    XCloseDisplay(display);
    printf("vanished\n");
    return 6;
  }

  int dropped = 0;
  for (double start = seconds_now(); seconds_now() - start < wait_seconds;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == SelectionRequest) {
        serve_selection(&event.xselectionrequest, uri_list, uris);
      } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
        const int accepted = (int)(event.xclient.data.l[1] & 1);
        printf("position %s\n", accepted ? "accepted" : "refused");
        if (!accepted) {
          send_to_target("XdndLeave", 0, 0, 0, 0);
          return 4;
        }
        if (!dropped) {
          send_to_target("XdndDrop", 0, CurrentTime, 0, 0);
          dropped = 1;
          start = seconds_now();
        }
      } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
        print_finished(&event.xclient);
        return 0;
      }
    }
    usleep(5000);
  }
  printf("no XdndFinished\n");
  return 5;
}
