import { useEffect, useState } from "react";
import { invoke } from "./bridge";

// First page of the window: asks the native side for the local accounts.
export function App() {
  const [answer, setAnswer] = useState("...");
  useEffect(() => {
    invoke<unknown>("list_accounts")
      .then((accounts) => setAnswer(JSON.stringify(accounts)))
      .catch((error) => setAnswer(`erro: ${String(error)}`));
  }, []);
  return (
    <main>
      <h1>ZEM Photo Editor</h1>
      <p id="accounts">{answer}</p>
    </main>
  );
}
