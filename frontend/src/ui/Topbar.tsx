import { Database, Plus } from "lucide-react";
import { memo } from "react";
import type { Account } from "../types";
import { AccountChip } from "./AccountChip";

interface TopbarProps {
  title: string;
  account: Account | null;
  onLogout: () => void;
  onNewProject: () => void;
}

export const Topbar = memo(function Topbar({ title, account, onLogout, onNewProject }: TopbarProps) {
  return (
    <header className="topbar">
      <div>
        <p className="eyebrow">Tidewell Brasil</p>
        <h1>{title}</h1>
      </div>
      <div className="topbar-actions">
        <AccountChip account={account} onLogout={onLogout} />
        <span className="status-pill">
          <Database aria-hidden="true" />
          SQLite local
        </span>
        <button type="button" className="primary-action" onClick={onNewProject}>
          <Plus aria-hidden="true" />
          Novo projeto
        </button>
      </div>
    </header>
  );
});
