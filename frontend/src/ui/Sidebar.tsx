import { Database, FolderOpen, Palette, RefreshCw, Save, SlidersHorizontal, Sparkles } from "lucide-react";
import { memo, type ComponentType } from "react";
import {
  NAV_ENTRIES,
  navEntryActive,
  navEntryEnabled,
  storageBarPercent,
  type NavContext,
  type NavIcon,
} from "../app/navigation";
import type { View } from "../app/workspaceState";
import logo from "../assets/lu-logo.png";
import { formatCount } from "../format";

const NAV_ICONS: Record<NavIcon, ComponentType<{ "aria-hidden"?: boolean | "true" }>> = {
  database: Database,
  folder: FolderOpen,
  sparkles: Sparkles,
  sliders: SlidersHorizontal,
  save: Save,
};

interface SidebarProps {
  view: View;
  navContext: NavContext;
  totalPhotos: number;
  onNavigate: (view: View) => void;
  onPresets: () => void;
}

export const Sidebar = memo(function Sidebar({ view, navContext, totalPhotos, onNavigate, onPresets }: SidebarProps) {
  return (
    <aside className="sidebar">
      <div className="sidebar-brand">
        <img src={logo} alt="ZEM Photo Editor" />
        <div>
          <strong>ZEM Photo Editor</strong>
          <small>Studio desktop</small>
        </div>
      </div>
      <nav className="nav-list" aria-label="Etapas do fluxo">
        {NAV_ENTRIES.map((entry) => {
          const Icon = NAV_ICONS[entry.icon];
          const enabled = navEntryEnabled(entry.view, navContext);
          const active = navEntryActive(entry.view, view);
          return (
            <button
              key={entry.view}
              type="button"
              className={`nav-item${active ? " active" : ""}`}
              aria-current={active ? "page" : undefined}
              disabled={!enabled}
              onClick={() => onNavigate(entry.view)}
            >
              <Icon aria-hidden="true" />
              <span>{entry.label}</span>
              {entry.badge ? <span className="nav-badge">{entry.badge}</span> : null}
            </button>
          );
        })}
      </nav>
      <hr className="sidebar-spacer" />
      <div className="sidebar-mini-nav">
        <button type="button" disabled={!navContext.hasPhotos} onClick={onPresets}>
          <Palette aria-hidden="true" />
          Presets
        </button>
        <button type="button">
          <RefreshCw aria-hidden="true" />
          Historico
        </button>
        <button type="button">
          <SlidersHorizontal aria-hidden="true" />
          Configuracoes
        </button>
      </div>
      <div className="sidebar-info-card">
        <strong>Armazenamento</strong>
        <span>{formatCount(totalPhotos)} fotos no banco local</span>
        <div className="storage-bar">
          <span style={{ width: `${storageBarPercent(totalPhotos)}%` }} />
        </div>
      </div>
    </aside>
  );
});
