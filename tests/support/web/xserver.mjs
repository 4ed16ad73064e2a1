// An X server of a test's own (Xvfb, on a display it picks itself), and keys
// sent through it with xdotool as a keyboard sends them: they reach the
// browser as its own key events would, its own shortcuts included (which
// keys a driver sends bypass).
import {spawn, spawnSync} from 'node:child_process';
import {after} from 'node:test';

import {xKeys} from './keys.mjs';

export const XVFB = '/usr/bin/Xvfb', XDOTOOL = '/usr/bin/xdotool';
const SCREEN = '1920x1200x24';
const START_MS = 30000;  // ample on two busy cores: what never starts fails all the same

// The display's name (":N"), the server's process and a way to end it;
// ended with the file too.
export async function startXvfb() {
  const server = spawn(XVFB, ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp'],
                       {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  let said = '', complaint = '';
  server.stderr.on('data', data => complaint += data);
  const display = await new Promise((found, failed) => {
    const timer = setTimeout(() => failed(new Error(`Xvfb didn't start: ${complaint}`)), START_MS);
    server.stdio[3].on('data', data => {
      said += data;
      if (said.includes('\n')) {
        clearTimeout(timer);
        found(`:${said.trim()}`);
      }
    });
    server.on('exit', () => failed(new Error(`Xvfb ended: ${complaint}`)));
  });
  const ended = new Promise(done => server.on('exit', done));
  const close = async () => {
    if (server.exitCode === null && server.signalCode === null) server.kill();
    await ended;
  };
  after(close);
  return {display, pid: server.pid, close};
}

function xdotool(display, args) {
  // Bounded: a wait here (windowfocus --sync on a window that never takes
  // the focus) would hold every timer of the suite.
  const run = spawnSync(XDOTOOL, args, {env: {...process.env, DISPLAY: display}, encoding: 'utf8',
                                        timeout: START_MS});
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${run.stderr || run.status}`);
  return run.stdout.trim();
}

// The visible window of the browser whose process is pid (the window
// manager's _NET_WM_PID), or of any process when pid is 0, waited for.
export async function findWindow(display, pid, ms = START_MS) {
  const end = Date.now() + ms;
  for (;;) {
    const args = ['search', '--onlyvisible'];
    args.push(...(pid ? ['--pid', String(pid)] : ['--name', '.']));
    const found = spawnSync(XDOTOOL, args, {env: {...process.env, DISPLAY: display},
                                            encoding: 'utf8'});
    const windows = found.stdout.split('\n').filter(Boolean);
    if (windows.length) return windows[windows.length - 1];
    if (Date.now() > end) throw new Error(`no window of process ${pid} on ${display}`);
    await new Promise(later => setTimeout(later, 100));
  }
}

// The window given the X server's focus, the pointer over it, as a
// player's window has it: no window manager gives it the focus otherwise,
// and a window without it has pages without it (document.hasFocus(),
// :focus false).
export function focusWindow(display, window) {
  xdotool(display, ['windowfocus', '--sync', window]);
  xdotool(display, ['mousemove', '--window', window, '100', '100']);
}

// Keys pressed on the X server's keyboard into a window, focused, each
// named as the suites name them ("Enter", "Control+r", "7").
export function sendXKeys(display, window, ...keys) {
  focusWindow(display, window);
  xdotool(display, ['key', '--delay', '30', ...keys.map(xKeys)]);
}

// Keys through the X server into the window of a page opened on that
// display (launchEngine's option display).
export async function pressThroughX(page, display, ...keys) {
  sendXKeys(display, await findWindow(display, page.pid), ...keys);
}
