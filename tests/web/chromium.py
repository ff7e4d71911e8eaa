"""Debian's Chromium, headless, through its WebDriver (chromium-driver) and
Debian's Selenium: no browser is downloaded. Each session has a profile
folder of its own, made fresh and removed after."""

import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait


def start(width=1280, height=1000):
    profile = tempfile.mkdtemp(prefix="labtools-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=%d,%d" % (width, height)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses root
    driver = webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver"),
                              options=options)
    driver.labtools_profile = profile
    return driver


def stop(driver):
    profile = driver.labtools_profile
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def open_page(driver, page, timeout=30):
    driver.get("file://" + os.path.abspath(page))
    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return document.body.dataset.ready") == "yes")


def fit(driver, fields, timeout=60):
    """Types the fields (id: text) into the page and presses Enter in the
    last one; waits until the fit has ended."""
    from selenium.webdriver.common.keys import Keys
    driver.execute_script("document.body.dataset.fitMs = ''")
    last = None
    for name, text in fields.items():
        box = driver.find_element("id", name)
        box.clear()
        if text:
            box.send_keys(text)
        last = box
    last.send_keys(Keys.ENTER)
    WebDriverWait(driver, timeout).until(
        lambda d: d.find_element("id", "run").is_enabled())
