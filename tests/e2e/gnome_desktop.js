// What the GNOME Shell tests ask of the shell itself, over its session bus (gjs):
//   gjs gnome_desktop.js screenshot FILE   the screen as a PNG
//   gjs gnome_desktop.js settle SECONDS    lets the banners queued at start go (see below)
//   gjs gnome_desktop.js click X Y         a left click at a screen point
// Exit status 0 done, 1 failed (the reason on stderr).
//
// The shell lets only a few names take screenshots: this helper owns one of them,
// org.gnome.Screenshot, first. Input goes through mutter's remote desktop (a virtual keyboard
// and pointer), since the shell's own parts take no input from X clients. A headless shell has
// no user: it keeps a banner until someone is active, and as root it queues a "privileged user"
// banner at start that holds back every later one. `settle` posts a transient notice behind it
// and presses Shift until that notice has been shown and has gone.
const {Gio, GLib} = imports.gi;

const bus = Gio.DBus.session;
const loop = new GLib.MainLoop(null, false);
let status = 0;

function call(name, path, iface, method, args, replyType) {
  return bus.call_sync(name, path, iface, method, args ?? null,
    replyType ? new GLib.VariantType(replyType) : null, Gio.DBusCallFlags.NONE, -1, null);
}

function fail(message) {
  printerr(message);
  status = 1;
  loop.quit();
}

// A remote desktop session: its input methods, and Stop.
function remoteDesktop() {
  const name = 'org.gnome.Mutter.RemoteDesktop';
  const [path] = call(name, '/org/gnome/Mutter/RemoteDesktop', name, 'CreateSession', null, '(o)').deep_unpack();
  const session = (method, args) => call(name, path, `${name}.Session`, method, args);
  session('Start');
  return session;
}

function screenshot(file) {
  Gio.bus_own_name(Gio.BusType.SESSION, 'org.gnome.Screenshot', Gio.BusNameOwnerFlags.NONE, null, () => {
    bus.call('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
      'Screenshot', new GLib.Variant('(bbs)', [false, false, file]), new GLib.VariantType('(bs)'),
      Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
        try {
          const [done] = connection.call_finish(result).deep_unpack();
          if (!done)
            fail('the shell took no screenshot');
          loop.quit();
        } catch (e) {
          fail(`screenshot: ${e.message}`);
        }
      });
  }, () => fail('cannot own org.gnome.Screenshot'));
}

function settle(seconds) {
  const notifications = 'org.freedesktop.Notifications';
  const session = remoteDesktop();
  let probe = -1;
  // The shell closes it with a broadcast and a copy to the sender: either will do.
  bus.signal_subscribe(null, notifications, 'NotificationClosed', '/org/freedesktop/Notifications', null,
    Gio.DBusSignalFlags.NONE, (connection, sender, path, iface, signal, parameters) => {
      if (parameters.deep_unpack()[0] !== probe)
        return;
      session('Stop');
      loop.quit();
    });
  [probe] = call(notifications, '/org/freedesktop/Notifications', notifications, 'Notify',
    new GLib.Variant('(susssasa{sv}i)', ['settle', 0, '', 'settle', '', [],
      {transient: new GLib.Variant('b', true)}, 1000]), '(u)').deep_unpack();
  GLib.timeout_add(GLib.PRIORITY_DEFAULT, 250, () => {
    for (const pressed of [true, false])
      session('NotifyKeyboardKeycode', new GLib.Variant('(ub)', [42, pressed]));  // KEY_LEFTSHIFT
    return GLib.SOURCE_CONTINUE;
  });
  GLib.timeout_add_seconds(GLib.PRIORITY_DEFAULT, seconds, () => {
    fail(`the banners did not go within ${seconds} s`);
    return GLib.SOURCE_REMOVE;
  });
}

// The screen's size: the current mode of its monitor, from mutter's display configuration.
function screenSize() {
  const name = 'org.gnome.Mutter.DisplayConfig';
  const [, monitors] = call(name, '/org/gnome/Mutter/DisplayConfig', name, 'GetCurrentState').deep_unpack();
  for (const [, modes] of monitors) {
    for (const [, width, height, , , , properties] of modes) {
      if (properties['is-current']?.deep_unpack())
        return [width, height];
    }
  }
  throw new Error('no monitor has a current mode');
}

function click(x, y) {
  const session = remoteDesktop();
  // Only relative motion works without a screen cast: first into a corner, the bottom right one
  // (the top left one opens the overview), then back by the screen's size less the point.
  const [width, height] = screenSize();
  session('NotifyPointerMotionRelative', new GLib.Variant('(dd)', [100000, 100000]));
  session('NotifyPointerMotionRelative', new GLib.Variant('(dd)', [x - (width - 1), y - (height - 1)]));
  for (const pressed of [true, false])
    session('NotifyPointerButton', new GLib.Variant('(ib)', [0x110, pressed]));  // BTN_LEFT
  session('Stop');
}

const [command, ...args] = ARGV;
try {
  if (command === 'screenshot' && args.length === 1) {
    screenshot(args[0]);
    loop.run();
  } else if (command === 'settle' && args.length === 1) {
    settle(Number(args[0]));
    loop.run();
  } else if (command === 'click' && args.length === 2) {
    click(Number(args[0]), Number(args[1]));
  } else {
    printerr('usage: gjs gnome_desktop.js screenshot FILE | settle SECONDS | click X Y');
    status = 2;
  }
} catch (e) {
  printerr(`${command}: ${e.message}`);
  status = 1;
}
imports.system.exit(status);
