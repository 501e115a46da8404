#pragma once
// The shell's own document-start scripts.
//
// The message handler lives in a script world of its own ("velmora"), out of reach of
// page scripts. In every frame, a relay in that world forwards the page's calls with
// the frame's real address; the shell compares that address and the view's address
// (from WebKit) with the in-process scheme before anything runs. Page and relay meet
// through DOM events on the window, which carry only text.

namespace velmora::shell {

inline constexpr const char* kBridgeWorld = "velmora";
inline constexpr const char* kBridgeHandler = "velmora";

// Runs in the bridge world of every frame.
inline constexpr const char* kRelayScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.velmora;
  const answer = (id, text) =>
    window.dispatchEvent(new CustomEvent('velmora:answer', { detail: id + '\n' + text }));
  window.addEventListener('velmora:call', (event) => {
    const text = event.detail;
    if (typeof text !== 'string') return;
    const cut = text.indexOf('\n');
    if (cut < 1) return;
    const id = text.slice(0, cut);
    // One text for the shell: the frame's address, then the call as the page sent it.
    handler.postMessage(location.href + '\n' + text).then(
      (reply) => answer(id, String(reply)),
      (error) => answer(id, JSON.stringify({ err: String((error && error.message) || error) })));
  });
})();)JS";

// Runs in the page world of every frame: window.__velmoraNative.postMessage(message)
// resolves with {ok: value} or {err: text}.
inline constexpr const char* kPageScript = R"JS((() => {
  if (window.__velmoraNative) return;
  const pending = new Map();
  let next = 0;
  window.addEventListener('velmora:answer', (event) => {
    const text = event.detail;
    if (typeof text !== 'string') return;
    const cut = text.indexOf('\n');
    const id = Number(text.slice(0, cut));
    const resolve = pending.get(id);
    if (!resolve) return;
    pending.delete(id);
    let answer;
    try { answer = JSON.parse(text.slice(cut + 1)); } catch (e) { answer = { err: 'invalid answer from the shell' }; }
    resolve(answer);
  });
  const native = Object.freeze({
    postMessage(message) {
      let body;
      try { body = JSON.stringify(message); } catch (e) { return Promise.resolve({ err: 'invalid IPC message: ' + e }); }
      if (typeof body !== 'string') return Promise.resolve({ err: 'invalid IPC message: not JSON' });
      const id = ++next;
      return new Promise((resolve) => {
        pending.set(id, resolve);
        window.dispatchEvent(new CustomEvent('velmora:call', { detail: id + '\n' + body }));
      });
    },
  });
  Object.defineProperty(window, '__velmoraNative', { value: native, configurable: false, enumerable: false, writable: false });
})();)JS";

}  // namespace velmora::shell
