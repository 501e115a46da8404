import { describe, expect, it } from 'vitest';
import type { JsonBodyType } from 'msw';
import { recordingCloud, type SeenRequest } from '../../frame/testing/recordingCloud';
import { emptyPatient, type Patient } from '../../frame/domain';
import { createPatientService } from './patientService';
import { groupPhone, patientBody, phoneEntry } from './patientBody';

const cloud = recordingCloud();
const patients = createPatientService(cloud.v1);

const record = { id: 3, first_name: 'Ann', last_name: 'Lee', dob: null, gender: 'F', mrn: null, phone: '5551234567', email: 'a@b.c', created_at: '2026-01-02T03:04:05.000Z' };
const ann = (): Patient => ({ ...emptyPatient(), id: 3, first_name: 'Ann', last_name: 'Lee', gender: 'F', dob: new Date(1990, 4, 1) });

describe('PatientService requests', () => {
  it.each<[string, () => Promise<unknown>, JsonBodyType, SeenRequest]>([
    ['getAllPatients', () => patients.getAllPatients(7), [record], { method: 'GET', url: 'http://api.test/api/patient/all-org?orgId=7', body: '' }],
    ['createPatient', () => patients.createPatient({ ...ann(), id: null }, 7), record, { method: 'POST', url: 'http://api.test/api/patient/create?orgId=7', body: '{"firstName":"Ann","lastName":"Lee","gender":"female","dob":"1990-05-01T00:00:00.000Z","mrn":null,"phone":null,"email":null}' }],
    ['updatePatient', () => patients.updatePatient(ann(), 7), record, { method: 'PUT', url: 'http://api.test/api/patient/3?orgId=7', body: '{"firstName":"Ann","lastName":"Lee","gender":"female","dob":"1990-05-01T00:00:00.000Z","mrn":null,"phone":null,"email":null}' }],
    ['deletePatient', () => patients.deletePatient(3, 7), { anything: 1 }, { method: 'DELETE', url: 'http://api.test/api/patient/3?orgId=7', body: '' }],
    ['getPatientById', () => patients.getPatientById(3, 7), { ...record, reports: [] }, { method: 'GET', url: 'http://api.test/api/heart-rate-sessions/patient/3?orgId=7', body: '' }],
    ['getPatientsByPhone', () => patients.getPatientsByPhone('(555) 123-4567', 7), [record, record], { method: 'GET', url: 'http://api.test/api/patient/by-phone/5551234567/multi?orgId=7', body: '' }],
  ])('%s', async (_name, run, served, request) => {
    cloud.answer = served;
    await run();
    expect(cloud.seen).toEqual([request]);
  });

  it.each<[string, () => Promise<unknown>, JsonBodyType, string]>([
    ['getAllPatients', () => patients.getAllPatients(7), [record], 'http://api.test/api/patient/all-org?orgId=7'],
    ['getPatientsByPhone', () => patients.getPatientsByPhone('(555) 123-4567', 7), [record, record], 'http://api.test/api/patient/by-phone/5551234567/multi?orgId=7'],
  ])('%s answers Patient records', async (_name, run, served, url) => {
    cloud.answer = served;
    const list = (await run()) as Patient[];
    expect(cloud.seen.map((s) => s.url)).toEqual([url]);
    expect(list[0]).toMatchObject({ id: 3, full_name: 'Ann Lee', mrn: '', dob: null, age: 0, created_at: new Date('2026-01-02T03:04:05.000Z') });
  });

  it('create and update answer Patient records; delete answers success; by id is passed on unchanged', async () => {
    cloud.answer = record;
    expect(await patients.createPatient(ann(), 7)).toMatchObject({ full_name: 'Ann Lee', mrn: '' });
    expect(await patients.updatePatient(ann(), 7)).toMatchObject({ full_name: 'Ann Lee' });
    expect(await patients.deletePatient(3, 7)).toEqual({ success: true });
    cloud.answer = { ...record, reports: [{ id: 1 }] };
    expect(await patients.getPatientById(3, 7)).toEqual({ ...record, reports: [{ id: 1 }] });
  });

  it('sends the body trimmed and nulled by its rules', async () => {
    cloud.answer = record;
    await patients.createPatient({ ...ann(), id: null, mrn: ' A-17 ', phone: '555-123-4567', email: ' x@y.org ', gender: 'M' }, 7);
    expect(cloud.seen).toEqual([
      { method: 'POST', url: 'http://api.test/api/patient/create?orgId=7', body: '{"firstName":"Ann","lastName":"Lee","gender":"male","dob":"1990-05-01T00:00:00.000Z","mrn":" A-17 ","phone":"5551234567","email":"x@y.org"}' },
    ]);
  });
});

describe('patientBody', () => {
  it.each<[string, Partial<Patient>, Partial<ReturnType<typeof patientBody>>]>([
    ['names as entered', { first_name: ' Ann ', last_name: '  ' }, { firstName: ' Ann ', lastName: '  ' }],
    ['male', { gender: 'M' }, { gender: 'male' }],
    ['anything else is female', { gender: 'F' }, { gender: 'female' }],
    ['no birth date', { dob: null }, { dob: null }],
    ['MRN of blanks', { mrn: '   ' }, { mrn: null }],
    ['MRN empty', { mrn: '' }, { mrn: null }],
    ['MRN null', { mrn: null }, { mrn: null }],
    ['MRN untrimmed', { mrn: ' A-17 ' }, { mrn: ' A-17 ' }],
    ['phone digits only', { phone: '(555) 123-4567 ext 89' }, { phone: '555123456789' }],
    ['phone without digits', { phone: 'n/a' }, { phone: null }],
    ['email trimmed', { email: ' x@y.org ' }, { email: 'x@y.org' }],
    ['email of blanks', { email: '   ' }, { email: null }],
  ])('%s', (_name, fields, expected) => {
    expect(patientBody({ ...emptyPatient(), ...fields })).toMatchObject(expected);
  });

  it('a birth date keeps its local calendar day on the wire', () => {
    // Local midnight of 1 May 1990 in whatever zone the test runs in.
    expect(patientBody({ ...emptyPatient(), dob: new Date(1990, 4, 1) }).dob).toBe('1990-05-01T00:00:00.000Z');
    expect(patientBody({ ...emptyPatient(), dob: new Date(1990, 4, 1, 23, 59) }).dob).toBe('1990-05-01T00:00:00.000Z');
  });
});

describe('phone entry', () => {
  it.each([
    ['', '', ''],
    ['5', '5', '5'],
    ['555', '555', '555'],
    ['5551', '5551', '555-1'],
    ['555123', '555123', '555-123'],
    ['5551234', '5551234', '555-123-4'],
    ['(555) 123-4567 ext 89', '5551234567', '555-123-4567'],
    ['555-123-45678999', '5551234567', '555-123-4567'],
  ])('%j keeps %j shown %j', (typed, kept, shown) => {
    expect(phoneEntry(typed)).toBe(kept);
    expect(groupPhone(phoneEntry(typed))).toBe(shown);
  });
});
