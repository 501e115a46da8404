// Route "/faq": the questions and answers the service publishes, grouped and searchable. Answers are text.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { Link } from 'react-router';
import { ApiError } from '../../frame/api/apiError';
import { AppButton, LoadingIndicator, SearchBox } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useClinicServices } from '../common/ClinicServices';
import '../common/records.css';
import type { FaqAnswer } from './supportRecords';
import { groupFaq } from './supportRules';
import { useSupportMail } from './supportMail';
import './support.css';

export function FaqPage() {
  const { support } = useClinicServices();
  const openSupportMail = useSupportMail();
  const layout = useLayoutMode();
  const [answer, setAnswer] = useState<FaqAnswer>();
  const [error, setError] = useState<string>();
  const [search, setSearch] = useState('');
  const [open, setOpen] = useState<ReadonlySet<string>>(new Set());

  const load = useCallback(async () => {
    setError(undefined);
    setAnswer(undefined);
    try {
      setAnswer(await support.faq());
    } catch (failure) {
      setError(failure instanceof ApiError ? failure.message : "We couldn't load the FAQ.");
    }
  }, [support]);

  useEffect(() => {
    void load();
  }, [load]);

  const groups = useMemo(() => (answer ? groupFaq(answer, search) : []), [answer, search]);
  const toggle = (slug: string) =>
    setOpen((current) => {
      const next = new Set(current);
      if (next.has(slug)) next.delete(slug);
      else next.add(slug);
      return next;
    });

  let body;
  if (error)
    body = (
      <div className="support-error-box" role="alert">
        <strong>Couldn&apos;t Load the FAQ</strong>
        <p>{error}</p>
        <AppButton onClick={() => void load()}>Try again</AppButton>
      </div>
    );
  else if (!answer) body = <LoadingIndicator />;
  else if (groups.length === 0 && search.trim() !== '')
    body = (
      <div className="records-empty">
        <strong>No Results Found</strong>
        <p>We couldn&apos;t find any FAQs matching &quot;{search}&quot;</p>
        <AppButton severity="secondary" onClick={() => setSearch('')}>
          Clear search
        </AppButton>
      </div>
    );
  else
    body = groups.map((group) => (
      <section key={group.category.slug} className="records-card support-faq-group" aria-label={group.category.title}>
        <h2>{group.category.title}</h2>
        {group.items.map((item) => (
          <div key={item.slug} className="support-faq-item">
            <button type="button" aria-expanded={open.has(item.slug)} onClick={() => toggle(item.slug)}>
              {item.question}
              <i className={`pi ${open.has(item.slug) ? 'pi-chevron-up' : 'pi-chevron-down'}`} aria-hidden="true" />
            </button>
            {open.has(item.slug) ? <p className="support-body">{item.answer}</p> : null}
          </div>
        ))}
      </section>
    ));

  return (
    <div className="records-page support-page">
      {layout.isDesktopOS ? (
        <div>
          <h1 className="records-page-title">Frequently Asked Questions</h1>
          <p className="records-count">Find answers to common questions about Velmora</p>
        </div>
      ) : (
        <PageHeader title="FAQ" backButton />
      )}
      <div className="records-card support-help">
        <h2>How Can We Help?</h2>
        <p>
          Browse through our most frequently asked questions to learn more about Velmora. Can&apos;t find what you&apos;re looking for? <Link to="/contact">Contact support</Link>
        </p>
      </div>
      <SearchBox value={search} onChangeText={setSearch} onClear={() => setSearch('')} placeholder="Search FAQs..." />
      {body}
      <div className="records-card support-help">
        <h2>Still Have Questions?</h2>
        <p>Can&apos;t find the answer you&apos;re looking for? Our support team is here to help.</p>
        <div className="records-desktop-tools">
          <Link className="support-link-button" to="/contact">
            Contact Support
          </Link>
          <AppButton severity="secondary" onClick={openSupportMail}>
            Email Us
          </AppButton>
        </div>
      </div>
    </div>
  );
}
