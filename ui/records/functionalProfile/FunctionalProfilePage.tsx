// "/functional-profile": the wheel's page; the route hands it no record, so it shows an empty drawing area.
import { FunctionalProfileWheel } from './FunctionalProfileWheel';
import './functionalProfile.css';

export function FunctionalProfilePage() {
  return (
    <div className="functional-profile-page">
      <FunctionalProfileWheel />
    </div>
  );
}
