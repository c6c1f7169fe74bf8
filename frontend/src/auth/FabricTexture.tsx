import { useEffect, useRef } from "react";
import { DRIFT_DURATION_MS, startFabricDrift } from "./fabricDrift";

// The drifting hairline patterns behind the login card.
export function FabricTexture() {
  const white = useRef<HTMLDivElement>(null);
  const yellow = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!white.current || !yellow.current) return;
    return startFabricDrift(white.current, yellow.current, DRIFT_DURATION_MS);
  }, []);
  return (
    <>
      <div ref={white} className="fabric-layer fabric-white" aria-hidden="true" />
      <div ref={yellow} className="fabric-layer fabric-yellow" aria-hidden="true" />
    </>
  );
}
