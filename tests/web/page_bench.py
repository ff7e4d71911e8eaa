"""A one-million-trial grid in the page, in Chromium: the README's problem
with the salt factor from 0 to 999.9 and the solvate factor from 0 to 9.9.
Prints the time the page took, from the Fit key to the drawn results."""

import sys

import chromium

PAGE = sys.argv[1]
driver = chromium.start()
try:
    chromium.open_page(driver, PAGE)
    times = []
    for _ in range(3):
        chromium.fit(driver, {"base": "C12H23N6O3S", "salt": "HCl", "solvate": "H2O",
                              "found-C": "38.31", "found-H": "6.62", "salt-lo": "0",
                              "salt-hi": "999.9", "solvate-lo": "0", "solvate-hi": "9.9",
                              "found-N": "22.21"}, timeout=120)
        counts = driver.find_element("id", "counts").text
        tried = int(counts.split(" of ")[1].split(" ")[0].replace(",", ""))
        times.append(float(driver.execute_script("return document.body.dataset.fitMs")))
    best = min(times)
    print("%s\n%d trials in %.0f ms (best of 3: %s ms), %.1f million trials a second"
          % (counts, tried, best, ", ".join("%.0f" % t for t in times), tried / best / 1e3))
finally:
    chromium.stop(driver)
