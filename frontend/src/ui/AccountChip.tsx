import { LogOut } from "lucide-react";
import { accountInitials } from "../format";
import type { Account } from "../types";

interface AccountChipProps {
  account: Account | null;
  onLogout: () => void;
}

export function AccountChip({ account, onLogout }: AccountChipProps) {
  if (!account) return null;
  return (
    <div className="account-chip">
      <span className="account-badge" aria-hidden="true">
        {accountInitials(account.name)}
      </span>
      <span className="account-text">
        <strong>{account.name}</strong>
        <small>{account.email}</small>
      </span>
      <button type="button" className="icon-button" title="Sair da conta" aria-label="Sair da conta" onClick={onLogout}>
        <LogOut aria-hidden="true" />
      </button>
    </div>
  );
}
