// The answered record replaces any record of its id and goes first.
export function putFirst<T extends { id: string }>(list: T[], record: T): T[] {
  return [record, ...list.filter((item) => item.id !== record.id)];
}

export function replaceById<T extends { id: string }>(list: T[], record: T): T[] {
  return list.map((item) => (item.id === record.id ? record : item));
}

export function replaceByPath<T extends { path: string }>(list: T[], record: T): T[] {
  return list.map((item) => (item.path === record.path ? record : item));
}
