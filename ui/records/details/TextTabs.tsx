// The two reading tabs: "AI Analysis" for the clinician and "Patient Centric" for the patient.
// Service texts go in as React text only; line breaks show through white-space: pre-line.
import type { ReactNode } from 'react';
import type { BiologicalAgeResult } from './biologicalAge';
import { guidanceExcerpt, splitHeadline, type ReadInsights } from './insights';
import { num, type RawMetrics } from './rawMetrics';

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="details-section">
      <h3>{title}</h3>
      {children}
    </section>
  );
}

export function ReadinessBanner({ label }: { label: string | null }) {
  if (!label) return null;
  return (
    <p className="details-banner">
      <span className="details-dot" aria-hidden="true" />
      Readiness Level: <span className="details-accent">{label}</span>
    </p>
  );
}

interface Tile {
  label: string;
  value: number | undefined | null;
  unit: string;
}

function Tiles({ tiles }: { tiles: Tile[] }) {
  const shown = tiles.filter((t) => t.value !== undefined && t.value !== null && t.value !== 0);
  if (shown.length === 0) return null;
  return (
    <div className="details-tiles">
      {shown.map((t) => (
        <div className="details-tile" key={t.label}>
          <span>{t.label}</span>
          <strong>
            {t.value}
            {t.unit}
          </strong>
        </div>
      ))}
    </div>
  );
}

const pulseTiles = (insights: ReadInsights, raw: RawMetrics | null): Tile[] => [
  { label: 'Heart Rate', value: insights.pulse, unit: ' bpm' },
  { label: 'Pulse Min', value: num(raw, 'pulse_min'), unit: 'bpm' },
  { label: 'Pulse Max', value: num(raw, 'pulse_max'), unit: 'bpm' },
];

function Tags({ tags }: { tags: string[] }) {
  if (tags.length === 0) return null;
  return (
    <div className="details-tags">
      {tags.map((tag, i) => (
        <span className="details-tag" key={i}>
          {tag}
        </span>
      ))}
    </div>
  );
}

const GUIDANCE_ICONS: Record<string, string> = {
  TrendingUp: 'pi-chart-line',
  CheckCircle2: 'pi-check-circle',
  CalendarClock: 'pi-calendar-clock',
  ShieldCheck: 'pi-shield',
  Zap: 'pi-bolt',
  RefreshCw: 'pi-refresh',
  Moon: 'pi-moon',
  Droplets: 'pi-cloud',
  Brain: 'pi-lightbulb',
  Activity: 'pi-wave-pulse',
};

export function AnalysisTab({ insights, raw, bio }: { insights: ReadInsights; raw: RawMetrics | null; bio: BiologicalAgeResult }) {
  const metric = (key: string) => num(insights.metrics, key);
  const vitalsShown = insights.pulse !== null || [metric('sdnn'), metric('rmssd'), metric('vlf_percent')].some((v) => v !== undefined);
  const pair = insights.headline !== null && insights.body !== null;
  const summary = insights.guidanceText ?? insights.aiSummary;
  const headline = insights.headline ? splitHeadline(insights.headline) : null;
  const disclaimer = insights.disclaimer && <p className="details-disclaimer">{insights.disclaimer}</p>;
  return (
    <div className="details-tab">
      <ReadinessBanner label={insights.readinessLabel} />
      {vitalsShown && (
        <Tiles
          tiles={[
            ...pulseTiles(insights, raw),
            { label: 'SDNN', value: metric('sdnn'), unit: ' ms' },
            { label: 'RMSSD', value: metric('rmssd'), unit: ' ms' },
          ]}
        />
      )}
      {insights.keyFindings.length > 0 && (
        <Section title="Key Findings">
          <ul className="details-list">
            {insights.keyFindings.map((finding, i) => (
              <li key={i}>{finding}</li>
            ))}
          </ul>
        </Section>
      )}
      {!pair && summary && (
        <Section title="AI Summary">
          <p className="details-text">{summary}</p>
        </Section>
      )}
      {pair && headline && (
        <Section title="AI Analysis">
          <p className="details-headline">
            <span className="details-primary">{headline.lead}</span>
            {headline.rest !== null && <span className="details-secondary">is driven by {headline.rest}</span>}
          </p>
          <p className="details-text">{insights.body}</p>
        </Section>
      )}
      {insights.guidanceList ? (
        <Section title="Treatment Guidence">
          <ul className="details-guidance">
            {insights.guidanceList.map((entry, i) => (
              <li key={i}>
                <span className="details-icon-circle" aria-hidden="true">
                  {GUIDANCE_ICONS[entry.icon] && <i className={`pi ${GUIDANCE_ICONS[entry.icon]}`} />}
                </span>
                <span className="details-text">{entry.text}</span>
              </li>
            ))}
          </ul>
          {disclaimer}
        </Section>
      ) : (
        insights.clinicianReport && (
          <Section title="Treatment Guidence">
            <p className="details-text">{guidanceExcerpt(insights.clinicianReport)}</p>
            {disclaimer}
          </Section>
        )
      )}
      <Section title="Biological Age Estimation">
        {bio.isBackend ? (
          <p className="details-text">
            The AI estimates your biological age to be around <strong>{`${bio.value} years. `}</strong>
            {insights.bioContext}
          </p>
        ) : (
          <p className="details-text">Biological age estimation is not available for this report.</p>
        )}
      </Section>
      <Tags tags={insights.tags} />
    </div>
  );
}

export function PatientTab({ insights, raw, bio }: { insights: ReadInsights; raw: RawMetrics | null; bio: BiologicalAgeResult }) {
  return (
    <div className="details-tab">
      <ReadinessBanner label={insights.readinessLabel} />
      {insights.stateIdentity && (
        <Section title="State Identity">
          <p className="details-identity details-accent">{insights.stateIdentity}</p>
          <p className="details-caption">VYQ Score · {insights.score}%</p>
        </Section>
      )}
      {insights.todaysRead && (
        <Section title="Today's Read">
          <p className="details-text">{insights.todaysRead}</p>
        </Section>
      )}
      <Tiles tiles={pulseTiles(insights, raw)} />
      {insights.actionGuidance.length > 0 && (
        <Section title="Action Guidance">
          <ul className="details-list details-list-accent">
            {insights.actionGuidance.map((entry, i) => (
              <li key={i}>{entry}</li>
            ))}
          </ul>
        </Section>
      )}
      {insights.patientNarrative && (
        <Section title="What This Means For You">
          <p className="details-text">{insights.patientNarrative}</p>
        </Section>
      )}
      {insights.kioskMessage && (
        <Section title="Kiosk Message">
          <p className="details-text">{insights.kioskMessage}</p>
        </Section>
      )}
      <Section title="Biological Age Estimation">
        <p className="details-text">
          Based on your HRV analysis, your estimated biological age is <strong>{bio.display ?? 'N/A'}</strong>.
          {insights.bioContext ? ` ${insights.bioContext}` : ''}
        </p>
      </Section>
      {insights.recommendations.length > 0 && (
        <Section title="What You Can Do">
          <ol className="details-numbered">
            {insights.recommendations.map((entry, i) => (
              <li key={i}>
                <span className="details-number">{i + 1}</span>
                <span className="details-text">{entry}</span>
              </li>
            ))}
          </ol>
        </Section>
      )}
      <Tags tags={insights.tags} />
    </div>
  );
}
