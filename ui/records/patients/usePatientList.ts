// Loads the current clinic's patients, kept in name order; the page's one load.
import { useCallback, useEffect, useState } from 'react';
import { useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import type { Patient } from '../../frame/domain';
import { useRecordServices } from '../common/RecordServices';
import { sortByName } from './patientList';

export function usePatientList(organizationId: number | null) {
  const { patients: service } = useRecordServices();
  const toast = useToast();
  const [patients, setPatients] = useState<Patient[]>([]);
  const [loading, setLoading] = useState(true);
  const answerScope = usePageScope();

  const reload = useCallback(async () => {
    if (organizationId === null) return;
    // A clinic changed (or the page left) meanwhile: that answer is not this page's list.
    const scope = answerScope();
    setLoading(true);
    try {
      const list = await service.getAllPatients(organizationId);
      if (scope.holds()) setPatients(sortByName(list));
    } catch (error) {
      if (scope.holds()) toast.error(error instanceof Error ? error.message : String(error));
    } finally {
      if (scope.holds()) setLoading(false);
    }
  }, [organizationId, service, toast, answerScope]);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { patients, loading, reload };
}
