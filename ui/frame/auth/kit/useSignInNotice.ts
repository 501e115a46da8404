// Takes the pending sign-in notice once, when the page opens, into the page's banner.
import { useEffect } from 'react';
import { takeSignInNotice } from '../../api/signInNotice';

export function useSignInNotice(show: (text: string) => void): void {
  useEffect(() => {
    // Taking empties the holder, so a repeated effect finds nothing and keeps what is shown.
    const notice = takeSignInNotice();
    if (notice) show(notice);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the notice is taken once, on arrival
  }, []);
}
