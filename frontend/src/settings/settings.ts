// The page-side form of a project's manual settings. The full object, its
// defaults and its normalisation live here.
export type ManualSettings = Record<string, unknown>;
