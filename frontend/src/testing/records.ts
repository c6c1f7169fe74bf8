// Small records for the page's unit tests.
import { defaultSettings } from "../settings/settings";
import type { Photo, Project } from "../types";

export function project(id: string, change: Partial<Project> = {}): Project {
  return {
    id,
    accountId: "account-1",
    name: `Projeto ${id}`,
    client: "",
    shootDate: "",
    status: "importing",
    createdAt: "1700000000000",
    folderPath: null,
    photoCount: 0,
    editMode: "manual",
    aiProfile: "balanced",
    manualSettings: defaultSettings(),
    ...change,
  };
}

export function photo(name: string, change: Partial<Photo> = {}): Photo {
  return {
    name,
    path: `/fotos/${name}`,
    extension: name.split(".").pop()?.toLowerCase() ?? "",
    sizeBytes: 1000,
    previewable: true,
    selectionStatus: "unreviewed",
    aiScore: null,
    rating: 0,
    ...change,
  };
}
