#!/usr/bin/python3
"""A plain CalDAV client, the peer of the program's first synchronisation: PUTs every *.ics file of
a folder into a calendar, one after another on one kept-alive connection, as new objects
(If-None-Match: *), and prints the seconds the PUTs took (without Python's own start).

Usage: wysylka_wzorcowa.py FOLDER CALENDAR_URL USER PASSWORD
"""
import base64
import http.client
import os
import sys
import time
import urllib.parse


def main():
    folder, adres, uzytkownik, haslo = sys.argv[1:5]
    url = urllib.parse.urlsplit(adres)
    pliki = sorted(p for p in os.listdir(folder) if p.endswith(".ics"))
    dane = [(p, open(os.path.join(folder, p), "rb").read()) for p in pliki]
    naglowki = {
        "Authorization": "Basic " + base64.b64encode((uzytkownik + ":" + haslo).encode()).decode(),
        "Content-Type": "text/calendar; charset=utf-8",
        "If-None-Match": "*",
    }
    polaczenie = http.client.HTTPConnection(url.hostname, url.port)
    start = time.monotonic()
    for nazwa, cialo in dane:
        polaczenie.request("PUT", url.path + nazwa, body=cialo, headers=naglowki)
        odpowiedz = polaczenie.getresponse()
        odpowiedz.read()
        if odpowiedz.status >= 300:
            sys.exit("%s: %d" % (nazwa, odpowiedz.status))
    print(time.monotonic() - start)


main()
