// A process's descendants, read from /proc (the program runs under WebKitWebDriver).
import { existsSync, readFileSync, readdirSync } from 'node:fs';

function children(pid: number): number[] {
  const out: number[] = [];
  const tasks = `/proc/${pid}/task`;
  if (!existsSync(tasks)) return out;
  for (const task of readdirSync(tasks)) {
    try {
      out.push(...readFileSync(`${tasks}/${task}/children`, 'utf8').split(/\s+/).filter(Boolean).map(Number));
    } catch {
      // the task ended meanwhile
    }
  }
  return out;
}

export function descendants(pid: number): number[] {
  const all: number[] = [];
  const queue = children(pid);
  while (queue.length) {
    const next = queue.shift() as number;
    all.push(next);
    queue.push(...children(next));
  }
  return all;
}
