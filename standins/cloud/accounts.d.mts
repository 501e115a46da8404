// Types of the stand-in's account helpers that the TypeScript tests read.
export const DEMO_USER_IDS: readonly number[];
