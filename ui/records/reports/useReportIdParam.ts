// The "reportId" query key: opening a report writes it, closing removes it, and a changed URL opens it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';

const KEY = 'reportId';

/**
 * `open` shows a report; without a screen stack the id is written into the URL (replacing the
 * entry). With a stack, `push` shows it and the key is removed from the URL on the next turn.
 */
export function useReportIdParam(push: ((id: number) => void) | null) {
  const [params, setParams] = useSearchParams();
  const [openId, setOpenId] = useState<number | null>(null);
  const lastSeen = useRef<number | null>(null);
  const pushRef = useRef(push);
  pushRef.current = push;

  const writeId = useCallback(
    (id: number | null) =>
      setParams(
        (current) => {
          const next = new URLSearchParams(current);
          if (id === null) next.delete(KEY);
          else next.set(KEY, String(id));
          return next;
        },
        { replace: true, preventScrollReset: true },
      ),
    [setParams],
  );

  const raw = params.get(KEY);
  useEffect(() => {
    if (raw === null) {
      lastSeen.current = null;
      return;
    }
    const id = Number(raw);
    if (raw.trim() === '' || !Number.isFinite(id) || id === lastSeen.current) return;
    lastSeen.current = id;
    if (!pushRef.current) {
      setOpenId(id);
      return;
    }
    const timer = setTimeout(() => {
      pushRef.current?.(id);
      writeId(null);
    }, 0);
    return () => clearTimeout(timer);
  }, [raw, writeId]);

  const open = useCallback(
    (id: number) => {
      if (pushRef.current) {
        pushRef.current(id);
        return;
      }
      lastSeen.current = id;
      setOpenId(id);
      writeId(id);
    },
    [writeId],
  );

  const close = useCallback(() => {
    setOpenId(null);
    writeId(null);
  }, [writeId]);

  return { openId, open, close };
}
