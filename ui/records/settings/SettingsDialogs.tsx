// The settings page's two choice dialogs: switching organization and the scan length.
import { Dialog } from 'primereact/dialog';
import { ScanDurationRule } from '../../frame/domain';
import { setHrSessionDuration, setOrganization } from '../../frame/store/sessionSlice';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { durationText } from '../scoreImage';
import { capitalized } from '../organization/organizationMember';

const dialogStyle = { width: '420px', maxWidth: '90vw' };

function Head({ line }: { line: string }) {
  return <p className="admin-card-line">{line}</p>;
}

export function SwitchOrganizationDialog({ visible, onClose }: { visible: boolean; onClose(): void }) {
  const dispatch = useAppDispatch();
  const organizations = useAppSelector((state) => state.auth.organizations);
  const current = useAppSelector((state) => state.auth.organization);
  return (
    <Dialog header="Switch Organization" visible={visible} onHide={onClose} draggable={false} resizable={false} style={dialogStyle}>
      <div className="admin-form">
        <Head line="Choose the organization you want to work in" />
        {organizations.length === 0 ? <p>You do not belong to any organization yet.</p> : null}
        {organizations.map((organization) => {
          const chosen = organization.id === current.id;
          return (
            <button
              key={String(organization.id)}
              type="button"
              className="admin-choice"
              aria-pressed={chosen}
              onClick={() => {
                if (!chosen) dispatch(setOrganization({ ...organization }));
                onClose();
              }}
            >
              <span className="admin-person-text">
                <span>{organization.name}</span>
                {organization.role ? <span className="admin-person-sub">{capitalized(organization.role)}</span> : null}
              </span>
              {chosen ? <i className="pi pi-check" aria-hidden="true" /> : null}
            </button>
          );
        })}
      </div>
    </Dialog>
  );
}

/** The length a scan gets: 240 only for those allowed the Core scan. */
export function useEffectiveScanDuration() {
  const setting = useAppSelector((state) => state.auth.hrSessionDuration);
  const user = useAppSelector((state) => state.auth.user);
  return { duration: ScanDurationRule.effectiveScanDuration(setting, user), coreAllowed: ScanDurationRule.canUseCoreScan(user) };
}

export const scanDurationValue = (duration: number) => (duration === 90 ? `NOW (${durationText(90)} min)` : 'CORE 300 Heart Beats');

export function ScanDurationDialog({ visible, onClose }: { visible: boolean; onClose(): void }) {
  const dispatch = useAppDispatch();
  const { duration, coreAllowed } = useEffectiveScanDuration();
  const choose = (value: 90 | 240) => {
    dispatch(setHrSessionDuration(value));
    onClose();
  };
  return (
    <Dialog header="Scan Duration" visible={visible} onHide={onClose} draggable={false} resizable={false} style={dialogStyle}>
      <div className="admin-form">
        <Head line="Choose your preferred scan duration" />
        <button type="button" className="admin-choice" aria-pressed={duration === 90} onClick={() => choose(90)}>
          <span className="admin-person-text">
            <span>NOW Scan</span>
            <span className="admin-person-sub">{`${durationText(90)} min · Rapid assessment`}</span>
          </span>
          {duration === 90 ? <i className="pi pi-check" aria-hidden="true" /> : null}
        </button>
        <button type="button" className="admin-choice" aria-pressed={duration === 240} disabled={!coreAllowed} onClick={() => choose(240)}>
          <span className="admin-person-text">
            <span>CORE Scan</span>
            <span className="admin-person-sub">{coreAllowed ? '300 Heart Beats · Comprehensive analysis' : '300 Heart Beats · Available on request'}</span>
          </span>
          {duration === 240 ? <i className="pi pi-check" aria-hidden="true" /> : null}
        </button>
      </div>
    </Dialog>
  );
}
