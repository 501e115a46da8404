// Loads the current clinic's patients, kept in name order; the page's one load.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useToast } from '../../frame/kit';
import type { Patient } from '../../frame/domain';
import { useRecordServices } from '../common/RecordServices';
import { sortByName } from './patientList';

export function usePatientList(organizationId: number | null) {
  const { patients: service } = useRecordServices();
  const toast = useToast();
  const [patients, setPatients] = useState<Patient[]>([]);
  const [loading, setLoading] = useState(true);
  const current = useRef(organizationId);
  current.current = organizationId;

  const reload = useCallback(async () => {
    if (organizationId === null) return;
    setLoading(true);
    try {
      const list = await service.getAllPatients(organizationId);
      // A clinic changed meanwhile: that answer is not this clinic's list.
      if (current.current === organizationId) setPatients(sortByName(list));
    } catch (error) {
      toast.error(error instanceof Error ? error.message : String(error));
    } finally {
      setLoading(false);
    }
  }, [organizationId, service, toast]);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { patients, loading, reload };
}
