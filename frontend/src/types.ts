// The records that cross the bridge, as the native side writes them.
import type { ManualEditSettings } from "./settings/settings";

export type EditMode = "manual" | "assisted" | "automatic";
export type AiProfile = "balanced" | "conservative" | "fast";
export type SelectionStatus = "unreviewed" | "selected" | "rejected";

export interface Account {
  id: string;
  name: string;
  email: string;
  createdAt: string;
  lastLoginAt: string | null;
}

export interface Project {
  id: string;
  accountId: string | null;
  name: string;
  client: string;
  shootDate: string;
  // "importing" or "ready"; a migrated legacy project may keep its own text.
  status: string;
  createdAt: string;
  folderPath: string | null;
  photoCount: number;
  editMode: EditMode;
  aiProfile: AiProfile;
  manualSettings: ManualEditSettings;
}

export interface Photo {
  name: string;
  path: string;
  extension: string;
  sizeBytes: number;
  previewable: boolean;
  selectionStatus: SelectionStatus;
  aiScore: number | null;
  rating: number;
}

export interface ExtensionCount {
  extension: string;
  count: number;
}

export interface PhotoLibrary {
  folderPath: string;
  total: number;
  filteredTotal: number;
  skipped: number;
  previewableTotal: number;
  rawTotal: number;
  unreviewedTotal: number;
  selectedTotal: number;
  rejectedTotal: number;
  extensionCounts: ExtensionCount[];
  photos: Photo[];
}

export interface ExportResult {
  outputFolder: string;
  sourceTotal: number;
  exportedTotal: number;
  skippedTotal: number;
}

export interface ExportHistoryEntry {
  id: string;
  projectId: string;
  outputFolder: string;
  sourceTotal: number;
  exportedTotal: number;
  skippedTotal: number;
  outputMode: string;
  exportScope: string;
  createdAt: string;
}

export type ExportStatus = "preparing" | "exporting" | "done";

export interface ExportProgress {
  projectId: string;
  outputFolder: string;
  sourceTotal: number;
  processedTotal: number;
  exportedTotal: number;
  skippedTotal: number;
  status: ExportStatus;
}

// A project of the page's older local list, handed to the legacy migration
// exactly as it was stored.
export interface LegacyProject {
  id?: string;
  name: string;
  client: string;
  shootDate: string;
  status?: string;
  createdAt?: string;
  folderPath?: string;
  photoCount?: number;
  editMode?: string;
  aiProfile?: string;
}
