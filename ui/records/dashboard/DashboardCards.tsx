// The dashboard's cards below the headline figures; all drawn from the one overview answer.
import { lazy, Suspense, useState, type ReactNode } from 'react';
import { ABSENT } from '../common/format';
import type { DashboardOverview, MixFacet } from './dashboardRecords';
import { ActivityChart } from './ActivityChart';
import { ACCENT, BANDS, MODES, attentionLine, bandOf, fleetState, kioskLine, lastSeenText, minutesText, modeName, scanTimeText } from './dashboardText';

const AgeScatterChart = lazy(() => import('./AgeScatterChart'));

export function Card({ title, note, action, children, className }: { title: string; note?: string; action?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <section className={`records-card dash-card ${className ?? ''}`} aria-label={title}>
      <header className="dash-card-head">
        <div>
          <h2>{title}</h2>
          {note ? <p className="dash-note">{note}</p> : null}
        </div>
        {action ? <div className="dash-card-action">{action}</div> : null}
      </header>
      {children}
    </section>
  );
}

const Empty = ({ text }: { text: string }) => <p className="dash-empty">{text}</p>;
const score = (value: number | null | undefined) => (value === null || value === undefined ? ABSENT : String(Math.round(value)));

export function ActivityCard({ overview }: { overview: DashboardOverview }) {
  return (
    <Card title="Scan activity" note="Volume and average VYQ score share one timeline. Two measures, two scales, never one axis.">
      {!overview.summary.scans.value ? <Empty text="No scans in this range." /> : <ActivityChart buckets={overview.trend} hourly={overview.range?.bucket === 'hour'} />}
    </Card>
  );
}

function MixArea({ series, top }: { series: number[]; top: number }) {
  if (series.length < 2) return <svg className="dash-mix-area" viewBox="0 0 120 40" aria-hidden="true" />;
  const pts = series.map((v, i) => `${(120 * i) / (series.length - 1)},${38 - (v / top) * 34}`);
  return (
    <svg className="dash-mix-area" viewBox="0 0 120 40" aria-hidden="true">
      <path d={`M${pts.join(' L')} L120,38 L0,38 Z`} fill={ACCENT} opacity={0.18} />
      <path d={`M${pts.join(' L')}`} fill="none" stroke={ACCENT} strokeWidth={1.5} />
    </svg>
  );
}

export function MixCard({ overview }: { overview: DashboardOverview }) {
  const top = Math.max(1, ...overview.mix.flatMap((f) => f.series));
  const facets = MODES.map((m) => overview.mix.find((f) => f.mode === m.key)).filter((f): f is MixFacet => Boolean(f));
  return (
    <Card title="Scan mix by product" note="Core, Now and Kiosk on one shared scale, so the three facets are directly comparable.">
      {!overview.summary.scans.value ? (
        <Empty text="No scans in this range." />
      ) : (
        <div className="dash-mix">
          {facets.map((facet) => (
            <div key={facet.mode} className="dash-mix-facet" data-testid={`mix-${facet.mode}`}>
              <strong>{modeName(facet.mode)}</strong>
              <span className="dash-note">{MODES.find((m) => m.key === facet.mode)?.description}</span>
              <span className="dash-mix-count">
                {facet.scans} <small>scans</small> <small>{facet.share}%</small>
              </span>
              <MixArea series={facet.series} top={top} />
              <span className="dash-note">Avg score {score(facet.avgScore)}</span>
              <span className="dash-note">Avg length {minutesText(facet.avgSeconds)}</span>
            </div>
          ))}
        </div>
      )}
    </Card>
  );
}

export function ReadinessCard({ overview }: { overview: DashboardOverview }) {
  const total = overview.readiness.reduce((sum, r) => sum + r.scans, 0);
  return (
    <Card title="Readiness outcomes" note="Where this period's scans landed.">
      {total === 0 ? (
        <Empty text="No scored scans in this range." />
      ) : (
        <>
          <div className="dash-readiness-bar">
            {overview.readiness
              .filter((r) => r.scans > 0)
              .map((r) => (
                <span key={r.band} title={`${bandOf(r.band)?.name ?? r.band}: ${r.scans}`} style={{ flex: r.scans, background: bandOf(r.band)?.color }} />
              ))}
          </div>
          {BANDS.map((band) => {
            const row = overview.readiness.find((r) => r.band === band.key);
            return (
              <div key={band.key} className="dash-legend-row">
                <span className="dash-swatch" style={{ background: band.color }} />
                <strong>{band.name}</strong>
                <span className="dash-note">{band.legend}</span>
                <span>{row?.scans ?? 0}</span>
                <span>{row?.share ?? 0}%</span>
              </div>
            );
          })}
        </>
      )}
    </Card>
  );
}

export function OperatorsCard({ overview }: { overview: DashboardOverview }) {
  const [expanded, setExpanded] = useState(false);
  const { operators, kioskScans } = overview.operators;
  const shown = expanded ? operators : operators.slice(0, 3);
  const most = Math.max(1, ...operators.map((o) => o.scans));
  const action =
    operators.length > 3 ? (
      <button type="button" className="dash-link" onClick={() => setExpanded(!expanded)}>
        {expanded ? 'Show top 3' : `View all ${operators.length} ›`}
      </button>
    ) : undefined;
  return (
    <Card title="Who is scanning" note={expanded ? 'Every operator, this period.' : 'Top 3 by operator, this period.'} action={action}>
      {operators.length === 0 ? <Empty text="No attended scans in this range." /> : null}
      {shown.map((o) => (
        <div key={o.userId} className="dash-operator" data-testid="operator-row">
          <span className="dash-initials">{o.initials}</span>
          <span className="dash-operator-name">{o.name}</span>
          <span>{o.scans}</span>
          <span className="dash-operator-bar">
            <span style={{ width: `${(o.scans / most) * 100}%` }} />
          </span>
          <span className="dash-note">Avg score {score(o.avgScore)}</span>
          <span className="dash-note">Strained {o.strainedRate}%</span>
        </div>
      ))}
      {kioskScans > 0 ? <p className="dash-note">{kioskLine(kioskScans)}</p> : null}
    </Card>
  );
}

export function RecentCard({ overview, onPatient }: { overview: DashboardOverview; onPatient: (id: number | string) => void }) {
  return (
    <Card title="Recent scans" note="Newest first.">
      {overview.recentScans.length === 0 ? (
        <Empty text="No scans in this range." />
      ) : (
        <table className="dash-table">
          <thead>
            <tr>
              {['Time', 'Patient', 'Operator', 'Mode', 'Device', 'Duration', 'VYQ score', 'Readiness'].map((h) => (
                <th key={h}>{h}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {overview.recentScans.map((s) => {
              const band = bandOf(s.readiness);
              return (
                <tr key={s.sessionId} className="dash-row" onClick={() => onPatient(s.patientId)}>
                  <td>{scanTimeText(s.at)}</td>
                  <td>{s.patientName}</td>
                  <td>{s.operatorName ?? 'Kiosk — unattended'}</td>
                  <td>{modeName(s.mode)}</td>
                  <td>{s.deviceName}</td>
                  <td>{minutesText(s.durationSeconds)}</td>
                  <td>{score(s.vyqScore)}</td>
                  <td>
                    {band ? (
                      <span className="records-pill" style={{ color: band.color, borderColor: band.color }}>
                        {band.name}
                      </span>
                    ) : (
                      ABSENT
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </Card>
  );
}

export function AttentionCard({ overview, now, onPatient }: { overview: DashboardOverview; now: number; onPatient: (id: number | string) => void }) {
  return (
    <Card title="Patients needing attention" note="Scored against their own previous scan, not against the clinic average." action={<span className="dash-count">{overview.attention.length}</span>}>
      {overview.attention.length === 0 ? <Empty text="Nobody dropped against their own previous scan." /> : null}
      {overview.attention.map((a) => {
        const color = bandOf(a.severity)?.color;
        return (
          <button key={a.patientId} type="button" className="dash-attention" onClick={() => onPatient(a.patientId)}>
            <span className="dash-attention-bar" style={{ background: color }} />
            <span className="dash-attention-text">
              <strong>{a.patientName}</strong>
              <span className="dash-note">{attentionLine(a.drop, a.toScore, a.lastSeenAt, now)}</span>
            </span>
            <span className="dash-attention-scores">
              {a.fromScore} → <span style={{ color }}>{a.toScore}</span>
            </span>
          </button>
        );
      })}
    </Card>
  );
}

export function AgeCard({ overview }: { overview: DashboardOverview }) {
  const { points, avgGap, olderShare, youngerShare } = overview.biologicalAge;
  const action = avgGap === null || avgGap === undefined ? undefined : <span className="dash-count">{`avg gap ${avgGap > 0 ? '+' : ''}${avgGap} yrs`}</span>;
  return (
    <Card title="Biological age against actual age" note="Each dot is one patient, from their most recent scan in the range." action={action}>
      {points.length === 0 ? (
        <Empty text="No scored scans in this range." />
      ) : (
        <>
          <Suspense fallback={<div className="dash-scatter" />}>
            <AgeScatterChart points={points} />
          </Suspense>
          <div className="dash-age-shares">
            <span>Older {olderShare}%</span>
            <span>Younger {youngerShare}%</span>
          </div>
          <p className="dash-note">State-dependent and reversible — not a diagnosis.</p>
        </>
      )}
    </Card>
  );
}

export function FleetCard({ overview, now }: { overview: DashboardOverview; now: number }) {
  return (
    <Card title="Device fleet" note="Last seen is all-time, so a range with no scans does not read as a dead fleet.">
      {overview.fleet.length === 0 ? (
        <Empty text="No devices registered to this clinic yet." />
      ) : (
        <table className="dash-table">
          <thead>
            <tr>
              <th>Device</th>
              <th>Scans</th>
              <th>Last seen</th>
              <th>Status</th>
            </tr>
          </thead>
          <tbody>
            {overview.fleet.map((d) => {
              const state = fleetState(d.lastSeenAt, now);
              return (
                <tr key={d.deviceId} data-testid="fleet-row">
                  <td>
                    <strong>{d.identifier}</strong> {d.registered ? null : <span className="records-pill">unregistered</span>}
                    <div className="dash-note">{d.model}</div>
                  </td>
                  <td>
                    {d.scans} / {d.allTimeScans}
                  </td>
                  <td>{lastSeenText(d.lastSeenAt, now)}</td>
                  <td style={{ color: state.color }}>{state.label}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </Card>
  );
}
