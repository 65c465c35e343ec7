#!/usr/bin/env python3
"""Reads an iCalendar file the way calendar programs do and prints, as JSON, what they would show.

Usage: ics_sprawdz.py FILE FROM TO  (dates yyyy-mm-dd)
FILE may be a folder: each of its *.ics files is one calendar object resource, as a CalDAV server
keeps them.

Output:
  "wystapienia": every occurrence between FROM and TO as recurring_ical_events expands the file:
      uid, summary, description, categories, start (a date, or a date-time with its UTC offset),
      end (likewise; empty when the event has none);
  "strefy": for each VTIMEZONE, [moment in UTC, offset by the component's own rules, offset by the
      tz database for its TZID] at sample moments around the changes of time;
  "naglowek": VERSION and PRODID;
  "bez_roku": for each event whose DTSTART carries X-APPLE-OMIT-YEAR, its summary and that year.
"""
import datetime
import json
import os
import re
import sys

import dateutil.rrule
import icalendar
import pytz
import recurring_ical_events

UTC = datetime.timezone.utc


def przesuniecie(strefa, chwila, granica):
    """The UTC offset the STANDARD/DAYLIGHT rules of a VTIMEZONE give at `chwila` (UTC).

    Resolved here rather than by Timezone.to_tz(): this icalendar version refuses the UNTIL in UTC
    that RFC 5545 requires in these rules."""
    przejscia = []
    for czesc in strefa.subcomponents:
        z = czesc["TZOFFSETFROM"].td
        na = czesc["TZOFFSETTO"].td
        start = czesc["DTSTART"].dt  # local time before the change
        chwile = [start]
        if "RRULE" in czesc:
            regula = czesc["RRULE"].to_ical().decode()
            m = re.search(r"UNTIL=(\d{8}T\d{6})Z", regula)
            if m:
                do = datetime.datetime.strptime(m.group(1), "%Y%m%dT%H%M%S") + z
                regula = regula.replace(m.group(0), "UNTIL=" + do.strftime("%Y%m%dT%H%M%S"))
            chwile = []
            for c in dateutil.rrule.rrulestr(regula, dtstart=start):
                if c > granica:
                    break
                chwile.append(c)
        for rdate in czesc.get("RDATE", []) if isinstance(czesc.get("RDATE"), list) else \
                ([czesc["RDATE"]] if "RDATE" in czesc else []):
            chwile += [d.dt for d in rdate.dts]
        przejscia += [((c - z).replace(tzinfo=UTC), na) for c in chwile]
    przejscia.sort()
    wynik = None
    for kiedy, na in przejscia:
        if kiedy <= chwila:
            wynik = na
    return wynik


def main():
    plik, od, do = sys.argv[1:4]
    pliki = sorted(os.path.join(plik, p) for p in os.listdir(plik) if p.endswith(".ics")) \
        if os.path.isdir(plik) else [plik]
    kalendarze = []
    for p in pliki:
        with open(p, "rb") as f:
            kalendarze.append(icalendar.Calendar.from_ical(f.read()))
    kal = kalendarze[0]
    start = datetime.date.fromisoformat(od)
    koniec = datetime.date.fromisoformat(do)

    wystapienia = []
    for obiekt in kalendarze:
        for e in recurring_ical_events.of(obiekt).between(start, koniec):
            kategorie = e.get("CATEGORIES")
            wystapienia.append({
                "uid": str(e["UID"]),
                "summary": str(e["SUMMARY"]),
                "description": str(e.get("DESCRIPTION", "")),
                "categories": [str(k) for k in kategorie.cats] if kategorie is not None else [],
                "start": e["DTSTART"].dt.isoformat(),
                "end": e["DTEND"].dt.isoformat() if "DTEND" in e else "",
            })

    chwile = [datetime.datetime(2025, 3, 15, 12, tzinfo=UTC), datetime.datetime(2025, 7, 15, 12, tzinfo=UTC),
              datetime.datetime(2026, 3, 29, 0, 30, tzinfo=UTC), datetime.datetime(2026, 3, 29, 1, 30, tzinfo=UTC),
              datetime.datetime(2026, 10, 25, 0, 30, tzinfo=UTC), datetime.datetime(2026, 10, 25, 1, 30, tzinfo=UTC),
              datetime.datetime(2030, 7, 1, tzinfo=UTC)]
    strefy = {}
    for strefa in (s for obiekt in kalendarze for s in obiekt.walk("VTIMEZONE")):
        nazwa = str(strefa["TZID"])
        wzor = pytz.timezone(nazwa)
        granica = datetime.datetime(2031, 1, 1)
        strefy[nazwa] = [[c.isoformat(), str(przesuniecie(strefa, c, granica)),
                          str(c.astimezone(wzor).utcoffset())] for c in chwile]

    bez_roku = {str(e["SUMMARY"]): str(e["DTSTART"].params["X-APPLE-OMIT-YEAR"])
                for e in kal.walk("VEVENT") if "X-APPLE-OMIT-YEAR" in e["DTSTART"].params}

    json.dump({"wystapienia": wystapienia, "strefy": strefy, "bez_roku": bez_roku,
               "naglowek": {"version": str(kal.get("VERSION")), "prodid": str(kal.get("PRODID"))}},
              sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
