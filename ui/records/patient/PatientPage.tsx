// Route "/patient": the query key "id" as a number; back goes back in the history.
import { useCallback } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { PatientDetails } from './PatientDetails';

export function PatientPage() {
  const [params] = useSearchParams();
  const navigate = useNavigate();
  const onBack = useCallback(() => navigate(-1), [navigate]);
  const id = Number(params.get('id'));
  return <PatientDetails key={id} id={id} onBack={onBack} />;
}
