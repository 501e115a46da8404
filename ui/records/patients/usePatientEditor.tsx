// Edit or add a patient where the page is: a pushed form screen on the screen stack, else the drawer.
import { useState } from 'react';
import { useScreenStack } from '../../frame/kit';
import { emptyPatient, type Patient } from '../../frame/domain';
import { PatientForm } from './PatientForm';

/** `edit(patient)` opens the form; `drawer` is mounted by the page; a save runs `afterSave`. */
export function usePatientEditor(afterSave: () => void) {
  const stack = useScreenStack();
  const [patient, setPatient] = useState<Patient>(emptyPatient);
  const [open, setOpen] = useState(false);

  const edit = (next: Patient) => {
    if (!stack) {
      setPatient(next);
      setOpen(true);
      return;
    }
    stack.push({
      key: `patient-form-${next.id ?? 'new'}`,
      node: (
        <PatientForm
          asScreen
          patient={next}
          onHide={() => stack.pop()}
          onSaved={() => {
            stack.pop();
            afterSave();
          }}
        />
      ),
    });
  };

  const drawer = (
    <PatientForm
      patient={patient}
      visible={open}
      onHide={() => setOpen(false)}
      onSaved={() => {
        setOpen(false);
        afterSave();
      }}
    />
  );
  return { edit, drawer };
}
