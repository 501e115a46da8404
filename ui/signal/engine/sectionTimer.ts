// The wrapper through which every engine's tick runs its named sections (a profiler installs its own).

export type SectionTimer = <T>(label: string, work: () => T) => T;

export const directSectionTimer: SectionTimer = (_label, work) => work();

let installed: SectionTimer = directSectionTimer;

export function setSectionTimer(timer: SectionTimer): void {
  installed = timer;
}

export function timeSection<T>(label: string, work: () => T): T {
  return installed(label, work);
}
