set(STARPOP_ASSETGEN_OUTPUTS animations/Bubbles.png)
