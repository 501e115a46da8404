// A full-width row of a settings-style list or menu: a link with `href`, else a button.
import type { ReactNode } from 'react';
import { Link, useInRouterContext } from 'react-router';

export interface MenuRowProps {
  label: ReactNode;
  value?: ReactNode;
  icon?: string;
  href?: string;
  active?: boolean;
  onClick?: () => void;
  tone?: 'default' | 'danger';
  chevron?: boolean;
}

export function MenuRow({ label, value, icon, href, active = false, onClick, tone = 'default', chevron = true }: MenuRowProps) {
  const inRouter = useInRouterContext();
  const classes = ['menu-row', `menu-row-${tone}`, active ? 'menu-row-active' : ''].filter(Boolean).join(' ');
  const body = (
    <>
      {icon ? <i className={`${icon} menu-row-icon`} aria-hidden="true" /> : null}
      <span className="menu-row-label">{label}</span>
      {value !== undefined && value !== null && value !== '' ? (
        <>
          <span className="menu-row-dot" aria-hidden="true">
            ·
          </span>
          <span className="menu-row-value">{value}</span>
        </>
      ) : null}
      <span className="menu-row-spacer" />
      {chevron ? <i className="pi pi-chevron-right menu-row-chevron" aria-hidden="true" /> : null}
    </>
  );
  if (href) {
    return inRouter ? (
      <Link to={href} className={classes} onClick={onClick} aria-current={active ? 'page' : undefined} prefetch="none">
        {body}
      </Link>
    ) : (
      <a href={href} className={classes} onClick={onClick} aria-current={active ? 'page' : undefined}>
        {body}
      </a>
    );
  }
  return (
    <button type="button" className={classes} onClick={onClick} aria-pressed={active || undefined}>
      {body}
    </button>
  );
}
