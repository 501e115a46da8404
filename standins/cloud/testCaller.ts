// Calls to a started stand-in as a seeded user, with an emulator-style identity token.
import { makeEmulatorIdToken } from './emulatorToken.mjs';

export function callerToken(email: string, project = 'demo-velmora'): string {
  const at = Math.floor(Date.now() / 1000);
  return makeEmulatorIdToken({ iss: `https://securetoken.google.com/${project}`, aud: project, sub: `uid-${email}`, user_id: `uid-${email}`, email, email_verified: true, iat: at, exp: at + 3600 });
}

export async function callAs(baseUrl: string, email: string, method: string, path: string, body?: unknown) {
  const answer = await fetch(baseUrl + path, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${callerToken(email)}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  return { status: answer.status, body: text ? JSON.parse(text) : null };
}
