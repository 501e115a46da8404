// Route "/about": the product's own story; fixed copy, no requests.
import { AppButton, useAddressOpener } from '../../frame/kit';
import { productSiteUrl } from '../../frame/config/settings';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import '../common/records.css';
import { MailLink, supportEmail } from './supportMail';
import './support.css';

export const ABOUT_FEATURES = [
  { name: 'Fast & Frictionless', color: '#FF9500', line: 'A scan takes about 90 seconds, with nothing to prepare.' },
  { name: 'Actionable Output', color: '#007AFF', line: 'Every scan ends in a score and a clear next step.' },
  { name: 'Built to Scale', color: '#34C759', line: 'Same hardware. New capabilities over time' },
  { name: 'HIPAA Compliant', color: '#AF52DE', line: 'Patient data is protected in transit and at rest.' },
  { name: 'API-Ready', color: '#FF3B30', line: 'Results flow into the systems your clinic already uses.' },
  { name: 'Clinician-Tested', color: '#00C7BE', line: 'Shaped with the providers who use it every day.' },
] as const;

export const ABOUT_BANDS = [
  { name: 'Ready', color: '#34C759', line: 'Proceed with performance, training, or therapy' },
  { name: 'Caution', color: '#FF9500', line: 'Support recovery and adjust intensity' },
  { name: 'Support Needed', color: '#FF9500', line: 'Prioritize restorative or therapeutic interventions' },
  { name: 'Recover', color: '#FF3B30', line: 'Reduce load and focus on clinical or recovery strategies' },
] as const;

const STEPS = [
  { name: 'Scan', line: 'A short ECG reading with the sensor held between both thumbs.' },
  { name: 'Score', line: 'The nervous-system data becomes one readiness score.' },
  { name: 'Triage', line: 'The score places the patient in a band at a glance.' },
  { name: 'Guide', line: 'The band points to the next step of care.' },
];

const PROVIDERS = ['Physical therapists', 'Chiropractors', 'Sports medicine and performance teams', 'Functional and integrative medicine', 'Behavioral health', 'Wellness and recovery clinics'];

const OURS = ['Results in seconds, not days', 'One score anyone can read', 'A next step with every scan', 'Portable hardware, no lab', 'New capabilities without new hardware'];
const OTHERS = ['Long tests and delayed reports', 'Raw numbers that need an expert', 'Data without direction', 'Bulky, fixed equipment', 'New hardware for every feature'];

export function AboutPage() {
  const layout = useLayoutMode();
  const openAddress = useAddressOpener();
  return (
    <div className="records-page support-page about-page">
      {layout.isDesktopOS ? (
        <div>
          <h1 className="records-page-title">About Velmora</h1>
          <p className="records-count">The Operating System for Readiness-Based Care</p>
        </div>
      ) : (
        <>
          <PageHeader title="About Velmora" backButton />
          <p className="records-count">The Operating System for Readiness-Based Care</p>
        </>
      )}
      <section className="records-card about-section">
        <h2>Measure Human Readiness in Seconds</h2>
        <p>Velmora turns a short reading of the nervous system into one readiness score, shown as a battery that fills as the body is ready for load.</p>
      </section>
      <section className="records-card about-section">
        <h2>One Score. One Glance. One Clear Next Step.</h2>
        <p>Clinicians see at once how ready a patient is today, without reading charts.</p>
        <p>The same score, scan after scan, shows whether care is working.</p>
      </section>
      <section className="about-section">
        <h2>Key Features</h2>
        <div className="about-features">
          {ABOUT_FEATURES.map((f) => (
            <div key={f.name} className="records-card about-feature" data-testid="about-feature" style={{ borderTopColor: f.color }}>
              <strong>{f.name}</strong>
              <p>{f.line}</p>
            </div>
          ))}
        </div>
      </section>
      <section className="records-card about-section">
        <h2>The Velmora Score</h2>
        {ABOUT_BANDS.map((b) => (
          <div key={b.name} className="about-band" data-testid="about-band">
            <span className="dash-swatch" style={{ background: b.color }} />
            <strong style={{ color: b.color }}>{b.name}</strong>
            <span>{b.line}</span>
          </div>
        ))}
        <p>One glance tells you what to do next.</p>
      </section>
      <section className="records-card about-section">
        <h2>How It Works</h2>
        <p className="about-flow">Scan → Score → Triage → Guide</p>
        <ol className="about-steps">
          {STEPS.map((s) => (
            <li key={s.name}>
              <strong>{s.name}</strong> <span>{s.line}</span>
            </li>
          ))}
        </ol>
      </section>
      <section className="records-card about-section">
        <h2>Built for Providers Who Care About Outcomes</h2>
        <ul>
          {PROVIDERS.map((p) => (
            <li key={p}>{p}</li>
          ))}
        </ul>
      </section>
      <section className="records-card about-section">
        <h2>Why Choose Velmora</h2>
        <div className="about-compare">
          <div>
            <h3>Velmora</h3>
            <ul>
              {OURS.map((p) => (
                <li key={p}>{p}</li>
              ))}
            </ul>
          </div>
          <div>
            <h3>Others</h3>
            <ul>
              {OTHERS.map((p) => (
                <li key={p}>{p}</li>
              ))}
            </ul>
          </div>
        </div>
      </section>
      <section className="records-card about-section">
        <h2>Need Help?</h2>
        <p>
          Write to us at{' '}
          <MailLink>{supportEmail}</MailLink>
        </p>
        <AppButton severity="secondary" onClick={() => void openAddress(productSiteUrl)}>
          Visit Website
        </AppButton>
        <p className="records-count">Velmora — The Operating System for Readiness-Based Care</p>
      </section>
    </div>
  );
}
