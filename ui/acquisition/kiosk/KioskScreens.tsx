// The kiosk flow's screens, one per step, drawn from the flow's state.
import { useEffect, useRef } from 'react';
import { Dialog } from 'primereact/dialog';
import { AppButton, DateInput, ReadinessGauge } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { BiologicalAgeEstimate, groupPhone, phoneEntry, readLenientNumber } from '../../records';
import { initials } from '../monitor/scanForm';
import { LiveEcgSweep } from '../sweep/LiveEcgSweep';
import {
  CONTEXT_TAGS,
  FEEDBACK,
  KIOSK,
  KioskTexts,
  readinessColour,
  remainingText,
  resultMessage,
  scanPercent,
  STEP_COUNT,
  stepNumber,
  type KioskStep,
} from './kioskRules';
import type { KioskFlow } from './useKioskFlow';

export function StepDots({ step }: { step: KioskStep }) {
  const n = stepNumber(step);
  if (n === null) return null;
  return (
    <div className="kiosk-steps" aria-label={`Step ${n} of ${STEP_COUNT}`}>
      <span>
        Step {n} of {STEP_COUNT}
      </span>
      <span className="kiosk-dots" aria-hidden="true">
        {Array.from({ length: STEP_COUNT }, (_, i) => (
          <i key={i} className={i + 1 === n ? 'kiosk-dot kiosk-dot-current' : i + 1 < n ? 'kiosk-dot kiosk-dot-done' : 'kiosk-dot'} />
        ))}
      </span>
    </div>
  );
}

export function WelcomeScreen({ connected, onLogo, onStart }: { connected: boolean; onLogo: () => void; onStart: () => void }) {
  return (
    <section className="kiosk-screen kiosk-welcome">
      <img className="kiosk-logo" src="/images/logo.svg" alt="Velmora" data-testid="kiosk-logo" onClick={onLogo} draggable={false} />
      <p className="kiosk-kicker">KNOW BEFORE YOU GO</p>
      <h1>Your Readiness in Seconds</h1>
      <p>A {KIOSK.maxDurationSec}-second scan that tells you exactly how ready your body is today.</p>
      {connected && (
        <AppButton className="kiosk-primary" onClick={onStart}>
          Get My Score
        </AppButton>
      )}
    </section>
  );
}

function PatientHeading({ flow, caption }: { flow: KioskFlow; caption: string }) {
  const p = flow.patient;
  if (!p) return null;
  return (
    <div className="kiosk-patient">
      <span className="kiosk-initials" aria-hidden="true">
        {initials(p)}
      </span>
      <div>
        <span className="kiosk-caption">{caption}</span>
        <strong>{p.full_name}</strong>
      </div>
    </div>
  );
}

export function IdentifyScreen({ flow }: { flow: KioskFlow }) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => field.current?.focus(), KIOSK.focusDelayMs);
    return () => clearTimeout(timer);
  }, []);
  return (
    <section className="kiosk-screen kiosk-identify">
      <p className="kiosk-kicker">Step 2 of 5</p>
      <h1>Enter Your Mobile Number</h1>
      <p>We'll match your scan to your profile.</p>
      <input
        ref={field}
        id="kiosk-phone"
        className="kiosk-phone"
        type="tel"
        inputMode="tel"
        autoComplete="off"
        aria-label="Mobile number"
        placeholder="000-000-0000"
        value={groupPhone(flow.digits)}
        onChange={(e) => flow.typeDigits(phoneEntry(e.target.value))}
        onKeyDown={(e) => {
          if (e.key === 'Enter') flow.lookup();
        }}
      />
      {flow.phoneError && (
        <p className="kiosk-error" role="alert">
          {flow.phoneError}
        </p>
      )}
      <AppButton className="kiosk-primary" onClick={flow.lookup} disabled={flow.lookupRunning} loading={flow.lookupRunning}>
        {flow.lookupRunning ? 'Looking up…' : 'Continue'}
      </AppButton>
      <AppButton severity="secondary" onClick={flow.backToWelcome}>
        ← Back
      </AppButton>
      <p className="kiosk-note">Your number is never shared or stored publicly.</p>
      <BirthdayDialog flow={flow} />
    </section>
  );
}

function BirthdayDialog({ flow }: { flow: KioskFlow }) {
  const check = flow.check;
  const today = new Date();
  return (
    <Dialog header="One More Step" visible={check !== null} onHide={flow.cancelBirthday} draggable={false} resizable={false} style={{ width: 420, maxWidth: '95vw' }}>
      {check && (
        <div className="kiosk-dob">
          <h2>Confirm Your Date of Birth</h2>
          <p>We use this to securely match your scan to your profile.</p>
          <DateInput id="kiosk-dob-verify" placeholder="Select date of birth" value={check.date} maxDate={today} onChange={(date) => flow.setCheck({ ...check, date })} />
          {check.askFirstName && (
            <>
              <p className="kiosk-hint">{KioskTexts.askFirstName}</p>
              <input
                className="kiosk-name"
                aria-label="First name"
                placeholder="First name"
                value={check.firstName}
                onChange={(e) => flow.setCheck({ ...check, firstName: e.target.value })}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') flow.confirmBirthday();
                }}
              />
            </>
          )}
          {check.error && (
            <p className="kiosk-error" role="alert">
              {check.error}
            </p>
          )}
          <div className="kiosk-row">
            <AppButton severity="secondary" onClick={flow.cancelBirthday}>
              Cancel
            </AppButton>
            <AppButton onClick={flow.confirmBirthday}>Confirm</AppButton>
          </div>
        </div>
      )}
    </Dialog>
  );
}

export function ContextScreen({ flow, onNotMe }: { flow: KioskFlow; onNotMe: () => void }) {
  return (
    <section className="kiosk-screen kiosk-context">
      <PatientHeading flow={flow} caption="Welcome" />
      <h1>Anything to Note?</h1>
      <p>Select any that apply today</p>
      <div className="kiosk-tags">
        {CONTEXT_TAGS.map((tag) => {
          const on = flow.tags.includes(tag);
          return (
            <button key={tag} type="button" className={on ? 'kiosk-tag kiosk-tag-on' : 'kiosk-tag'} aria-pressed={on} onClick={() => flow.toggleTag(tag)}>
              {tag}
            </button>
          );
        })}
      </div>
      <AppButton className="kiosk-primary" onClick={flow.startCountdown}>
        Start Scan
      </AppButton>
      <AppButton severity="secondary" onClick={onNotMe}>
        Not me! Go back.
      </AppButton>
    </section>
  );
}

const RING = 2 * Math.PI * 54;

export function CountdownScreen({ flow }: { flow: KioskFlow }) {
  const left = flow.countdown / KIOSK.countdownFrom;
  return (
    <section className="kiosk-screen kiosk-countdown">
      <PatientHeading flow={flow} caption="Ready to scan" />
      <div className="kiosk-ring" data-testid="kiosk-countdown">
        <svg viewBox="0 0 120 120" width={160} height={160} aria-hidden="true">
          <circle cx="60" cy="60" r="54" className="kiosk-ring-track" />
          <circle cx="60" cy="60" r="54" className="kiosk-ring-fill" strokeDasharray={RING} strokeDashoffset={RING * (1 - left)} />
        </svg>
        <strong>{flow.countdown}</strong>
      </div>
      <h1>Get Ready</h1>
      <p>Place your thumbs on the device now</p>
      <AppButton severity="secondary" onClick={flow.reset}>
        Cancel
      </AppButton>
    </section>
  );
}

export function ScanningScreen({ flow }: { flow: KioskFlow }) {
  const { isMobile } = useLayoutMode();
  const live = flow.live;
  const phase = live?.phase ?? 'connecting';
  const elapsed = live?.elapsedSec ?? 0;
  const scanning = phase === 'scanning';
  let title = 'Hold Still';
  let text = "Keep the device steady. We're reading your heart rate variability.";
  if (phase === 'calibrating') {
    title = 'Calibrating…';
    text = "Hold still — we'll start as soon as your signal is stable.";
  } else if (scanning && live?.contact !== 'OK' && elapsed > KIOSK.noPulseAfterSec) {
    title = 'No Pulse Detected';
    text = 'Place both thumbs firmly on the device';
  }
  return (
    <section className="kiosk-screen kiosk-scanning">
      <div className="kiosk-ecg" style={isMobile ? { width: '100%' } : undefined}>
        <LiveEcgSweep
          testId="kiosk-live-ecg"
          height={192}
          showBoundaryGuides
          samples={live?.ecgDisplay ?? []}
          samplesStartIndex={live?.ecgDisplayStartIndex ?? 0}
          sampleRateHz={live?.ecgDisplaySampleRateHz ?? 250}
          phase={phase}
          contactOk={live?.contact === 'OK'}
        />
      </div>
      <h1>{title}</h1>
      <p>{text}</p>
      {scanning ? (
        <div className="kiosk-clock" data-testid="kiosk-clock">
          <strong>{remainingText(elapsed)}</strong>
          <span>seconds remaining</span>
          <div className="kiosk-bar" role="progressbar" aria-valuenow={Math.round(scanPercent(elapsed))} aria-valuemin={0} aria-valuemax={100}>
            <div className="kiosk-bar-fill" style={{ width: `${scanPercent(elapsed)}%` }} />
          </div>
        </div>
      ) : (
        <p className="kiosk-note">Waiting for a stable signal…</p>
      )}
      <AppButton severity="secondary" onClick={flow.reset}>
        Cancel Scan
      </AppButton>
    </section>
  );
}

/** The patient's age for the estimate; none without a birth date (the record's 0 then means unknown). */
function ageOf(flow: KioskFlow): number | null {
  const p = flow.patient;
  return p?.dob ? p.age : null;
}

export function ResultScreen({ flow, onChoose }: { flow: KioskFlow; onChoose: (answer: number) => void }) {
  const insights = flow.insights;
  const score = readLenientNumber(insights?.vyqScore) ?? 0;
  const colour = readinessColour(insights?.readinessColor);
  const level = typeof insights?.readinessLevel === 'string' && insights.readinessLevel.trim() !== '' ? insights.readinessLevel : null;
  const bio = insights?.biologicalAge as { estimate?: unknown } | undefined;
  const age = BiologicalAgeEstimate.estimate(typeof bio?.estimate === 'string' ? bio.estimate : null, ageOf(flow), score);
  return (
    <section className="kiosk-screen kiosk-result">
      <ReadinessGauge to={score} size="sm" showLabel={false} showPercentage={false} />
      <span className="kiosk-caption">Velmora Score™</span>
      <strong className="kiosk-score" style={{ color: colour }} data-testid="kiosk-score">
        {score}
      </strong>
      {level && (
        <span className="kiosk-pill" style={{ background: colour }}>
          {level}
        </span>
      )}
      <h1>Hi, {flow.patient?.first_name}</h1>
      <p className="kiosk-message">{resultMessage(insights)}</p>
      {age.display && (
        <div className="kiosk-bio">
          <span>Biological Age {age.display}</span>
          <small>Reflects current recovery & system efficiency</small>
        </div>
      )}
      <h2>Does this match how you feel today?</h2>
      <div className="kiosk-row">
        {FEEDBACK.map((answer, i) => (
          <AppButton key={answer.label} severity={flow.feedback === i ? 'primary' : 'secondary'} onClick={() => onChoose(i)} aria-pressed={flow.feedback === i}>
            {answer.label}
          </AppButton>
        ))}
      </div>
      <p className="kiosk-footer">{KioskTexts.disclaimer}</p>
    </section>
  );
}
