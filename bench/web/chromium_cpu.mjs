// The CPU time a browser spends, process by process, read from /proc: the
// kernel's exact count of each thread's time on a CPU
// (/proc/PID/task/TID/schedstat), summed over the process's threads.
// (/proc/PID/schedstat alone counts only a process's first thread, and
// /proc/PID/stat counts in clock ticks, too coarse for these figures.)
// Chromium's processes are told apart by their roles; Firefox's and
// WebKitGTK's are counted whole, and WebKitGTK's X server of its own beside
// them (it shows every frame the browser draws).
import {readdirSync, readFileSync} from 'node:fs';

// A file's text, or '' once its process is gone; a folder's names, or none.
function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch (error) {
    return '';
  }
}
function list(folder) {
  try {
    return readdirSync(folder);
  } catch (error) {
    return [];
  }
}

// Every process's parent, from /proc/PID/stat (its name, in parentheses,
// may hold spaces).
function parents() {
  const parent = new Map();
  for (const name of list('/proc').filter(entry => /^[0-9]+$/.test(entry))) {
    const stat = read(`/proc/${name}/stat`);
    if (stat) parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
  }
  return parent;
}

function childrenOf(pid, parent = parents()) {
  return [...parent].filter(([, of]) => of === pid).map(([child]) => child);
}

// What each process of the browser does for a page, from its command line:
// the renderers the pages run in (not the one of the browser's own
// interface, its address bar's list), the GPU process that composes what
// they draw, the audio service that plays what they sound; the rest is the
// browser's own (its main process, network, storage, the zygotes).
export const PAGE_ROLES = ['renderer', 'gpu', 'audio'];
function role(pid) {
  const line = read(`/proc/${pid}/cmdline`).replaceAll('\0', ' ');
  if (line.includes('--type=renderer') && !line.includes('--top-chrome-webui')) return 'renderer';
  if (line.includes('--type=gpu-process')) return 'gpu';
  if (line.includes('--utility-sub-type=audio.')) return 'audio';
  return 'own';
}

// The CPU time each thread of a process has taken so far, in nanoseconds,
// by thread id.
function threadNs(pid) {
  const threads = new Map();
  for (const task of list(`/proc/${pid}/task`)) {
    const schedstat = read(`/proc/${pid}/task/${task}/schedstat`);
    if (schedstat) threads.set(task, Number(schedstat.split(' ')[0]));
  }
  return threads;
}

// Every process of the browser (pid and those under it), and the X server
// of its own if it has one (displayPid): its role and its threads' CPU time
// so far.
export function cpuSnapshot(pid, displayPid = 0) {
  const parent = parents();
  const all = [pid];
  for (let i = 0; i < all.length; ++i) all.push(...childrenOf(all[i], parent));
  const snapshot = new Map(all.map(each => [each, {role: role(each), threads: threadNs(each)}]));
  if (displayPid) snapshot.set(displayPid, {role: 'display', threads: threadNs(displayPid)});
  return snapshot;
}

// The percentage of a core each role took between two snapshots wallMs
// apart. A process or thread that started in between counts from its start;
// one that ended in between is missed.
export function cpuPercent(before, after, wallMs) {
  const percent = {renderer: 0, gpu: 0, audio: 0, own: 0, display: 0};
  for (const [pid, {role: what, threads}] of after) {
    const was = before.get(pid)?.threads || new Map();
    for (const [thread, ns] of threads)
      percent[what] += 100 * (ns - (was.get(thread) || 0)) / (wallMs * 1e6);
  }
  return percent;
}
