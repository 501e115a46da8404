// The interface's room rule for ESLint: which folder may import which. Each relative module
// path (import, export … from, import(), vi.mock and the like) is resolved from the importing
// file and judged by the rooms of both ends. The rooms stand in one order, bottom first:
//   ui/frame ← ui/signal ← ui/records ← ui/acquisition ← ui/routes.tsx and the rest of ui/
//   a room imports only rooms below it (ui/frame none): ui/signal and ui/records through
//   their index.ts, ui/frame anywhere; what is above them all wires them together.
//   e2e/, bench/ reach every room only through an index.ts: the room's own, or that of one of
//   its folders (ui/frame/kit, ui/signal/testing, ...).
import fs from 'node:fs';
import path from 'node:path';

const ROOT = path.resolve(import.meta.dirname, '../..');
/** From the bottom up: each room may import only those before it. */
const ROOMS = ['ui/frame', 'ui/signal', 'ui/records', 'ui/acquisition'];
const ORDER = ROOMS.join(' ← ');
const INDEX_FILES = ['index.ts', 'index.tsx'];
const MODULE_CALLS = new Set(['mock', 'doMock', 'unmock', 'doUnmock', 'importActual', 'importMock']);

const roomOf = (file) => ROOMS.find((room) => file === room || file.startsWith(`${room}/`));
const isHarness = (file) => /^(e2e|bench)\//.test(file);

// Whether a resolved path names the room's index.ts ('ui/records', 'ui/records/index',
// 'ui/records/index.ts'); with `below`, also the index.ts of any folder inside the room.
function isIndex(target, resolved, room, below) {
  const bare = target.replace(/\.[cm]?[jt]sx?$/, '').replace(/\/index$/, '');
  if (bare === room) return true;
  if (!below) return false;
  return /\/index(\.[cm]?[jt]sx?)?$/.test(target) || INDEX_FILES.some((f) => fs.existsSync(path.join(resolved, f)));
}

function verdict(from, target, resolved) {
  const fromRoom = roomOf(from);
  const toRoom = roomOf(target);
  if (!toRoom || toRoom === fromRoom) return null;
  if (fromRoom && ROOMS.indexOf(toRoom) > ROOMS.indexOf(fromRoom))
    return `${fromRoom} may not import ${toRoom} (a room uses only the rooms below it: ${ORDER})`;
  if (fromRoom && toRoom !== 'ui/frame' && !isIndex(target, resolved, toRoom, false))
    return `${fromRoom} reaches ${toRoom} only through its index.ts`;
  if (isHarness(from) && !isIndex(target, resolved, toRoom, true))
    return `harnesses and benchmarks reach ${toRoom} only through an index.ts (the room's or one of its folders')`;
  return null;
}

const roomImports = {
  meta: {
    type: 'problem',
    docs: { description: 'Keeps imports between the interface rooms on their public surfaces' },
    schema: [],
    messages: { crossing: '{{why}}: {{source}}' },
  },
  create(context) {
    const from = path.relative(ROOT, context.filename).split(path.sep).join('/');
    const check = (node) => {
      if (!node || node.type !== 'Literal' || typeof node.value !== 'string' || !node.value.startsWith('.')) return;
      const resolved = path.resolve(path.dirname(context.filename), node.value);
      const target = path.relative(ROOT, resolved).split(path.sep).join('/');
      const why = verdict(from, target, resolved);
      if (why) context.report({ node, messageId: 'crossing', data: { why, source: node.value } });
    };
    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
      CallExpression(node) {
        const callee = node.callee;
        if (
          callee.type === 'MemberExpression' &&
          callee.object.type === 'Identifier' &&
          callee.object.name === 'vi' &&
          callee.property.type === 'Identifier' &&
          MODULE_CALLS.has(callee.property.name)
        )
          check(node.arguments[0]);
      },
    };
  },
};

export default { meta: { name: 'velmora-rooms' }, rules: { 'room-imports': roomImports } };
