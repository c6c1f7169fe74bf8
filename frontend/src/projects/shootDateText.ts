// The shoot date as the new-project form shows it, dd/mm/aaaa, and as the form
// keeps and sends it: the yyyy-mm-dd text of a complete date, else the empty
// text, as a date input gives its value.

const PART_LENGTHS = [2, 2, 4] as const;
const SEPARATORS = "/-. ";
const SHOWN_DATE = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const SENT_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

// What was typed, written as dd/mm/aaaa so far: digits fill the day, the month
// and the year in turn and move on by themselves once a part is full; a
// separator typed after one digit of the day or the month ends that part
// ("1/" reads "01/"). Anything else, and digits past the year, are dropped.
export function typedShootDate(typed: string): string {
  const parts = [""];
  for (const char of typed) {
    const index = parts.length - 1;
    const part = parts[index];
    if (char >= "0" && char <= "9") {
      if (part.length < PART_LENGTHS[index]) parts[index] = part + char;
      else if (index < PART_LENGTHS.length - 1) parts.push(char);
    } else if (SEPARATORS.includes(char) && part !== "" && index < PART_LENGTHS.length - 1) {
      parts[index] = part.padStart(PART_LENGTHS[index], "0");
      parts.push("");
    }
  }
  return parts.join("/");
}

// The yyyy-mm-dd text of a shown dd/mm/aaaa date that names a day of the
// calendar (years 0001 to 9999); the empty text for anything else.
export function shootDateValue(shown: string): string {
  const match = SHOWN_DATE.exec(shown);
  if (!match) return "";
  const [, day, month, year] = match;
  const date = new Date(Date.UTC(2000, Number(month) - 1, Number(day)));
  date.setUTCFullYear(Number(year));
  const names =
    Number(year) >= 1 &&
    date.getUTCFullYear() === Number(year) &&
    date.getUTCMonth() === Number(month) - 1 &&
    date.getUTCDate() === Number(day);
  return names ? `${year}-${month}-${day}` : "";
}

// A yyyy-mm-dd text shown as dd/mm/aaaa; the empty text for anything else.
export function shootDateText(value: string): string {
  const match = SENT_DATE.exec(value);
  return match ? `${match[3]}/${match[2]}/${match[1]}` : "";
}
